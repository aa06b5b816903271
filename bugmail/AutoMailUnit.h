#pragma once
// The bug-report window: the user describes the problem, may look at the
// day's error log, and sends both by mail through an SMTP server with login.
#include <ctime>
#include <functional>
#include <string>

#include "control/koGradeColorImage.h"
#include "platform/core/SysUtils.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/net/NMSMTP.h"

// Standard Base64, "=" padded, without line breaks.
std::string EncodeBase64(const std::string& Text);
// Its inverse; characters outside the alphabet are passed over.
std::string DecodeBase64(const std::string& Code);

// The mail account and destination, from the user's settings file.
struct TMailSettings {
  std::string MailServer;
  std::string MailAccount;
  std::string MailPassword;  // its Base64 text, sent as it is
  std::string MailSender;
  std::string MailRecipient;
  int MailPort = 25;
  TMailSecurity MailSecurity = msStartTls;
  std::string MailCaFile;
};

class EMailSettingsError : public Exception {
 public:
  using Exception::Exception;
};

// $XDG_CONFIG_HOME/drowsel/bug.ini, or ~/.config/drowsel/bug.ini.
std::string MailSettingsFile();
// Reads section [Mail]. The file holds a secret: it must be a regular file of
// this user that no one else may read or write. Raises EMailSettingsError
// naming the file's fault or the missing setting, never a value.
TMailSettings ReadMailSettings(const std::string& FileName);

// <folder>log/yyyymmdd.txt for the day of Time.
std::string LogFileName(const std::string& ProgramFolder, const std::tm& Time);
// RFC 5322's "Wed, 16 Dec 2026 16:02:18 +0100", of the local time Time and its
// offset from UTC (tm_gmtoff).
std::string FormatMailDate(const std::tm& Time);

class TFrmMain : public TForm {
 public:
  explicit TFrmMain(TComponent* AOwner);
  ~TFrmMain() override;

  TKoChargeImg* KoChargeImg1;
  TKoChargeImg* KoChargeImg2;
  TLabel* Label2;
  TLabel* Label1;
  TLabel* Label3;
  TImage* Image2;
  TLabel* Label4;
  TLabel* Label5;
  TButton* BtnSend;
  TButton* BtnCancel;
  TGroupBox* GroupBox1;
  TMemo* Memo1;
  TButton* Button1;
  TPanel* Panel1;
  TMemo* Memo2;
  TNMSMTP NMSMTP1;

  std::string ReportTitle;
  bool Authenticated = false;

  // Seams: the clock, where the settings and the log are, each wait's limit.
  std::function<std::tm()> Clock;
  std::string SettingsFile;
  std::string ProgramFolder;
  int TimeOut = 10000;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void Button1Click(TObject* Sender);
  void BtnCancelClick(TObject* Sender);
  void BtnSendClick(TObject* Sender);
  void NMSMTP1Connect(TObject* Sender);
  void NMSMTP1ConnectionFailed(TObject* Sender);
  void SendReport();

 private:
  std::string LogFile() const;
  void Fail(const std::string& step, const std::string& reason);
  void SendOnce(const TMailSettings& settings);
  bool sending_ = false;
  bool closing_ = false;
  std::string loginFailure_;
  std::string loginPassword_;  // held for one attempt only
};

extern TFrmMain* FrmMain;
