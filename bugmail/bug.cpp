// bug: mails one problem report, titled by the command line, with the day's log.
#include "bugmail/AutoMailUnit.h"
#include "platform/core/CommandLine.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  return RunStartUp([] {
    Application->Initialize();
    Application->CreateForm(FrmMain);
    Application->Run();
  });
}
