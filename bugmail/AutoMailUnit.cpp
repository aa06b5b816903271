/*
 * Runs a bug-report window that mails the user's description, together with the day's log file,
 * through an SMTP server after an AUTH LOGIN login. ReadMailSettings loads the server, account and
 * addresses from an ini file that only its owner may read. SendReport reads that file again on
 * every send and hands the settings to SendOnce, which connects; NMSMTP1Connect then does the
 * login and leaves its outcome in Authenticated and loginFailure_ for SendOnce to check. Every
 * failure goes through Fail, which hangs up, restores the window and shows a message with the
 * password blanked out. The sending_ flag keeps a second send from starting while one runs, and
 * closing_ or a terminated application turns a failure into a silent abort.
 */
#include "bugmail/AutoMailUnit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "platform/core/Colors.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/forms/Dialogs.h"
#include "platform/sys/ProgramFile.h"

// Set by Application->CreateForm in main.
TFrmMain* FrmMain = nullptr;

// ---- Base64, settings, names ------------------------------------------------------

namespace {
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::string EncodeBase64(const std::string& Text) {
  std::string out;
  out.reserve((Text.size() + 2) / 3 * 4);
  for (size_t i = 0; i < Text.size(); i += 3) {
    // n is how many input bytes this group really has: 3 except for a last group of 1 or 2.
    const size_t n = std::min<size_t>(3, Text.size() - i);
    uint32_t group = 0;
    // Missing bytes are shifted in as zeros so the 24-bit group is always complete.
    for (size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < n ? static_cast<unsigned char>(Text[i + k]) : 0u);
    // n bytes need n + 1 characters and the rest become '='. For example, a last group of 2 bytes
    // gives 3 characters and one '=', and 1 byte gives 2 characters and "==".
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kBase64Alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

std::string DecodeBase64(const std::string& Code) {
  std::string out;
  uint32_t group = 0;
  int bits = 0;
  for (const char c : Code) {
    // A NUL is excluded first because strchr would otherwise match the alphabet's terminator and
    // give index 64.
    const char* at = c ? std::strchr(kBase64Alphabet, c) : nullptr;
    if (!at) continue;  // padding and anything else
    group = group << 6 | static_cast<uint32_t>(at - kBase64Alphabet);
    bits += 6;
    // Six bits arrive per character and a byte leaves once eight are waiting, taken from the top
    // of the unconsumed bits. Four characters carry 24 bits and give 3 bytes. Three characters
    // carry 18 bits and give 2 bytes, and the 2 bits left over are dropped. Old bits shifted past
    // 32 are never needed, because only the lowest bits + 8 are read.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return out;
}

std::string MailSettingsFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  // A relative or empty XDG_CONFIG_HOME is ignored. Without HOME the folder becomes "/.config".
  if (config && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home ? home : "") + "/.config";
  }
  return folder + "/drowsel/bug.ini";
}

namespace {

// The whole file, read through one descriptor that was checked first.
std::string ReadOwnerOnlyFile(const std::string& name) {
  // O_NOFOLLOW makes the open fail with ELOOP on a symbolic link, which the first check reports
  // separately.
  const int fd = OpenRegularFile(name, O_RDONLY | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP)
    throw EMailSettingsError("The mail settings file " + name +
                             " is a symbolic link: links are not followed, so that no one else can point it elsewhere.");
  if (fd < 0 && (errno == ENXIO || errno == EISDIR))
    throw EMailSettingsError("The mail settings file " + name + " is not a regular file.");
  if (fd < 0) throw EMailSettingsError("The mail settings file " + name + " is missing or cannot be read.");
  // Closes the descriptor on every way out of this function, including each throw below.
  std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* f) {
    close(*f);
    delete f;
  });
  struct stat st {};
  // Checked again through the open descriptor, so the file that passes these tests is the one that
  // is read, even if the name is swapped after opening.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    throw EMailSettingsError("The mail settings file " + name + " is not a regular file.");
  // Any group or other permission bit refuses the file. For example, mode 0640 fails and 0600
  // passes. A file of another user fails even at 0600.
  if (st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    throw EMailSettingsError("The mail settings file " + name +
                             " holds a password: only its owner may read or write it (chmod 600).");
  std::string text;
  char buf[4096];
  // Reads until read returns 0 at the end of the file, or a negative value.
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  return text;
}

// Thrown by LogIsThere. Button1Click and SendOnce catch it, and each reports the message.
class ELogFileError : public Exception {
 public:
  using Exception::Exception;
};

// True when today's log is there to be read. Anything but a regular file in
// its place is refused at once: a FIFO there would hold the window.
bool LogIsThere(const std::string& log) {
  // A regular file answers true at once. Otherwise stat tells apart "nothing there", which is
  // false, from "something else there", which throws.
  if (FileExists(log)) return true;
  struct stat st {};
  if (stat(log.c_str(), &st) != 0) return false;
  throw ELogFileError("The log file " + log + " is not a regular file.");
}

std::string Required(const std::string& text, const std::string& key) {
  const auto value = ini_text::FindValue(text, "Mail", key);
  // An empty value counts as missing, so every required key needs text.
  if (!value || value->empty()) throw EMailSettingsError("The setting " + key + " is missing from section [Mail].");
  return *value;
}

// Pads only single digits. For example, 7 gives "07" and 12 gives "12".
std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::tm LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // localtime_r also fills tm_gmtoff, which FormatMailDate turns into the zone offset.
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace

TMailSettings ReadMailSettings(const std::string& FileName) {
  const std::string text = ReadOwnerOnlyFile(FileName);
  TMailSettings s;
  s.MailServer = Required(text, "MailServer");
  s.MailAccount = Required(text, "MailAccount");
  s.MailPassword = Required(text, "MailPassword");
  s.MailSender = Required(text, "MailSender");
  s.MailRecipient = Required(text, "MailRecipient");
  // MailPort is optional, and without it the struct's default of 25 stays.
  if (const auto port = ini_text::FindValue(text, "Mail", "MailPort")) {
    char* end = nullptr;
    const long v = std::strtol(port->c_str(), &end, 10);
    // The end pointer must reach the terminator, so "25x" or " " is refused along with 0 and
    // anything above 65535.
    if (port->empty() || *end != '\0' || v < 1 || v > 65535)
      throw EMailSettingsError("The setting MailPort is not a port number.");
    s.MailPort = static_cast<int>(v);
  }
  // Matched exactly and case-sensitively. Without the key, the default msStartTls stays.
  if (const auto security = ini_text::FindValue(text, "Mail", "MailSecurity")) {
    if (*security == "starttls")
      s.MailSecurity = msStartTls;
    else if (*security == "tls")
      s.MailSecurity = msTls;
    else if (*security == "none")
      s.MailSecurity = msNone;
    else
      throw EMailSettingsError("The setting MailSecurity must be starttls, tls or none.");
  }
  // An empty MailCaFile stands for "no authority file given".
  s.MailCaFile = ini_text::FindValue(text, "Mail", "MailCaFile").value_or("");
  return s;
}

std::string LogFileName(const std::string& ProgramFolder, const std::tm& Time) {
  // The folder is joined with no separator added, so it must end with one. The year has four
  // digits, and month and day are padded to two. For example, tm_mon 0 gives "01".
  return ProgramFolder + "log/" + std::to_string(Time.tm_year + 1900) + TwoDigits(Time.tm_mon + 1) +
         TwoDigits(Time.tm_mday) + ".txt";
}

namespace {

// 0 for Sunday, of the Gregorian calendar's date.
int DayOfWeek(int year, int month, int day) {
  // Per-month corrections to the day count, indexed by month - 1.
  static const int kMonthShift[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as part of the year before, so that year's leap day is counted only
  // from March on.
  if (month < 3) --year;
  // year / 4 - year / 100 + year / 400 adds one day for each leap year up to year.
  return (year + year / 4 - year / 100 + year / 400 + kMonthShift[month - 1] + day) % 7;
}

}  // namespace

std::string FormatMailDate(const std::tm& Time) {
  // English names whatever the locale: mail readers parse them.
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The clamp keeps an out-of-range tm_mon inside both the month table and DayOfWeek's table.
  const int year = Time.tm_year + 1900, month = std::clamp(Time.tm_mon, 0, 11) + 1;
  const long offset = Time.tm_gmtoff / 60;  // minutes east of UTC
  // The sign is taken from offset, and hours and minutes from its absolute value. For example,
  // tm_gmtoff 3600 gives +0100, and -19800 gives -330 minutes, that is 5 hours 30, so -0530. UTC
  // gives +0000.
  const long hours = std::labs(offset) / 60, minutes = std::labs(offset) % 60;
  return std::string(kDays[DayOfWeek(year, month, Time.tm_mday)]) + ", " + TwoDigits(Time.tm_mday) + " " +
         kMonths[month - 1] + " " + std::to_string(year) + " " + TwoDigits(Time.tm_hour) + ":" +
         TwoDigits(Time.tm_min) + ":" + TwoDigits(Time.tm_sec) + " " + (offset < 0 ? "-" : "+") +
         TwoDigits(static_cast<int>(hours)) + TwoDigits(static_cast<int>(minutes));
}

// ---- the window ------------------------------------------------------------------

namespace {

template <class T>
T* Place(TFrmMain* form, TWinControl* parent, int left, int top, int width, int height) {
  // The form is the owner of every control, while parent decides where it shows. For example,
  // Memo1 is placed inside GroupBox1.
  auto* c = new T(form);
  c->SetBounds(left, top, width, height);
  c->SetParent(parent);
  return c;
}

TLabel* PlaceLabel(TFrmMain* form, int left, int top, int width, int height, const std::string& text, TColor colour) {
  auto* l = Place<TLabel>(form, form, left, top, width, height);
  // AutoSize is off so the box keeps its designed size, which is what FitText measures against.
  l->SetAutoSize(false);
  l->SetTransparent(true);
  l->SetCaption(text);
  TFont f = l->Font();
  f.Color = colour;
  l->SetFont(f);
  return l;
}

void Heading(TLabel* l) {
  TFont f = l->Font();
  f.SetHeight(-13);
  f.Style = fsBold;
  l->SetFont(f);
}

// The header picture: a small beetle on the header's blue.
TBitmap BugPicture() {
  TBitmap b(48, 48);
  // The picture is drawn once here, then used both as the header image and as the window icon.
  TCanvas& c = b.Canvas();
  c.Brush.Color = clNavy;
  c.FillRect(Rect(0, 0, 48, 48));
  c.Pen.Color = clBlack;
  c.Brush.Color = 0x0000C0;
  c.Ellipse(12, 14, 36, 44);
  c.Brush.Color = clBlack;
  c.Ellipse(17, 5, 31, 17);
  c.MoveTo(24, 14);
  c.LineTo(24, 44);
  for (int y : {20, 28, 36}) {
    c.MoveTo(12, y);
    c.LineTo(4, y - 4);
    c.MoveTo(35, y);
    c.LineTo(43, y - 4);
  }
  return b;
}

bool TextFits(const TLabel& label, const TFont& font) {
  TBitmap measure(1, 1);
  measure.Canvas().Font = font;
  // A wrapping label is measured at its own width and grows in height. Otherwise width 0 lets
  // DT_CALCRECT report the single line's natural width.
  TRect r = Rect(0, 0, label.WordWrap() ? label.Width() : 0, 0);
  measure.Canvas().DrawText(label.Caption(), r, DT_CALCRECT | (label.WordWrap() ? DT_WORDBREAK : 0));
  return r.Width() <= label.Width() && r.Height() <= label.Height();
}

// The designed face may be missing, and a wider one stand in for it: the size
// comes down until the text fits the designed box. A label and its shadow alike.
void FitText(std::initializer_list<TLabel*> labels) {
  constexpr int kSmallestSize = 6;  // points
  // Only the first label is measured, and its resulting size goes to every label in the list, so a
  // text and its shadow stay the same size. The loop stops at 6 points even if the text still does
  // not fit.
  TFont font = (*labels.begin())->Font();
  while (font.Size > kSmallestSize && !TextFits(**labels.begin(), font)) --font.Size;
  for (TLabel* l : labels) {
    TFont own = l->Font();
    own.Size = font.Size;
    l->SetFont(own);
  }
}

std::string StepOf(TSmtpFailure failure, const std::string& phase) {
  // A TLS or certificate failure is reported as its own step, whatever phase it came up in.
  return failure == sfTls || failure == sfUnknownAuthority ? "setting up the secure connection" : phase;
}

std::string ReasonOf(const ESmtpError& e) {
  std::string reason;
  switch (e.Failure()) {
    case sfTimeout:
      reason = "The mail server did not answer in time.";
      break;
    case sfUnknownAuthority:
      reason = e.Message() + ". For a server whose certificate comes from an authority of its own, MailCaFile "
                             "names that authority's certificate.";
      break;
    default:
      reason = e.Message() + ".";
  }
  // The server's reply, where there is one, is quoted after the reason.
  if (!e.Reply().empty()) reason += " It answered \"" + e.Reply() + "\".";
  return reason;
}

// The text with every occurrence of secret blanked out.
std::string Without(std::string text, const std::string& secret) {
  // An empty secret would be found at position 0 forever, so it returns the text unchanged.
  if (secret.empty()) return text;
  // The search starts from the beginning each time, after every replacement.
  for (size_t at; (at = text.find(secret)) != std::string::npos;) text.replace(at, secret.size(), "*****");
  return text;
}

}  // namespace

// Builds the whole window in code: two gradient backgrounds, shadowed heading and slogan labels,
// the description memo, the buttons, a hidden log pane, and the SMTP client's defaults and events.
TFrmMain::TFrmMain(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Orvane Buf Reports");
  SetBorderStyle(bsSingle);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clBtnFace);
  TFont font = Font();
  font.Name = "MS Sans Serif";
  font.SetHeight(-11);
  font.Color = clWindowText;
  SetFont(font);
  SetClientWidth(374);
  SetClientHeight(411);

  KoChargeImg1 = new TKoChargeImg(this);
  KoChargeImg1->SetParent(this);
  KoChargeImg1->SetAlign(alClient);
  KoChargeImg1->SetFromColor(clWhite);
  KoChargeImg1->SetGradientFillType(rgsVertical);
  KoChargeImg1->SetToColor(clNavy);
  KoChargeImg2 = new TKoChargeImg(this);
  KoChargeImg2->SetBounds(0, 0, 374, 62);
  KoChargeImg2->SetParent(this);
  KoChargeImg2->SetAlign(alTop);
  KoChargeImg2->SetFromColor(clNavy);
  KoChargeImg2->SetGradientFillType(rgsSWNE);
  KoChargeImg2->SetToColor(clWhite);

  const std::string slogan = "Send out information of bug to go out";
  // Label2 sits one pixel below Label1 and is drawn first, so it shows as Label1's dark shadow.
  // Label4 and Label5 below are paired the same way.
  Label2 = PlaceLabel(this, 38, 36, 175, 13, slogan, clWindowText);
  Label1 = PlaceLabel(this, 38, 35, 175, 13, slogan, clWhite);
  Label3 = PlaceLabel(this, 8, 72, 353, 35,
                   "The procedure meets the bug, we are very sorry.We hope you send out this to report to us, the mass "
                   "of the in aid of improvement product.Thanks!",
                   clWindowText);
  Label3->SetWordWrap(true);
  Image2 = Place<TImage>(this, this, 316, 7, 48, 48);
  Image2->SetAutoSize(true);
  const TBitmap picture = BugPicture();
  Image2->Picture().Assign(&picture);
  TPicture icon;
  icon.Assign(&picture);
  SetIcon(icon);
  Label4 = PlaceLabel(this, 13, 10, 87, 16, "Bug Reports", clBlack);
  Heading(Label4);
  Label5 = PlaceLabel(this, 12, 9, 87, 16, "Bug Reports", clYellow);
  Heading(Label5);
  // Each text and its shadow are fitted together, and Label3 is fitted on its own.
  FitText({Label1, Label2});
  FitText({Label3});
  FitText({Label4, Label5});

  BtnSend = Place<TButton>(this, this, 181, 223, 106, 25);
  BtnSend->SetCaption("&Send bug report");
  TFont bold = Font();
  bold.Style = fsBold;
  BtnSend->SetFont(bold);
  BtnSend->OnClick = [this](TObject* s) { BtnSendClick(s); };
  BtnCancel = Place<TButton>(this, this, 288, 223, 75, 25);
  BtnCancel->SetCaption("&Cancel");
  BtnCancel->SetFont(Font());
  BtnCancel->OnClick = [this](TObject* s) { BtnCancelClick(s); };
  GroupBox1 = Place<TGroupBox>(this, this, 10, 109, 353, 98);
  GroupBox1->SetCaption(" Fill in the problem description ");
  Memo1 = Place<TMemo>(this, GroupBox1, 7, 17, 340, 73);
  Memo1->SetScrollBars(ssVertical);
  Button1 = Place<TButton>(this, this, 16, 224, 75, 25);
  Button1->SetCaption("See Errors");
  Button1->SetFont(Font());
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  // The log pane takes the bottom 154 pixels and starts hidden. Button1Click shows it.
  Panel1 = Place<TPanel>(this, this, 0, 411 - 154, 374, 154);
  Panel1->SetAlign(alBottom);
  Panel1->SetBevelOuter(bvLowered);
  Panel1->SetCaption("");
  Panel1->Hide();
  Memo2 = Place<TMemo>(this, Panel1, 0, 0, 374, 154);
  Memo2->SetAlign(alClient);
  Memo2->SetReadOnly(true);

  NMSMTP1.Port = 25;
  NMSMTP1.ReportLevel = 0;
  NMSMTP1.Charset = "us-ascii";
  NMSMTP1.OnConnect = [this](TObject* s) { NMSMTP1Connect(s); };
  NMSMTP1.OnConnectionFailed = [this](TObject* s) { NMSMTP1ConnectionFailed(s); };
  // The window stays alive while the client waits; leaving the program ends the wait.
  NMSMTP1.OnWait = [this] {
    Application->ProcessMessages();
    if (Application->Terminated()) NMSMTP1.Abort();
  };

  // Clock, SettingsFile, ProgramFolder and TimeOut are public so that they can be replaced before
  // use.
  Clock = LocalNow;
  SettingsFile = MailSettingsFile();
  ProgramFolder = ExtractFilePath(ProgramFilePath());
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::FormCreate(TObject*) {
  // The window is shortened by the pane's height so that it opens without the log pane.
  SetHeight(Height() - Panel1->Height());
  Panel1->Hide();
  SetWindowLong(Application->Handle(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);
}

void TFrmMain::FormShow(TObject*) {
  // Without any argument there is no report title, and the program ends.
  if (ParamCount() == 0) {
    Application->Terminate();
    return;
  }
  // The arguments are joined with no separator. For example, "disk" and "full" give "diskfull".
  for (int i = 1; i <= ParamCount(); ++i) ReportTitle += ParamStr(i);
}

void TFrmMain::FormClose(TObject*, TCloseAction&) {
  // Once set, Fail and SendOnce give up without further dialogs.
  closing_ = true;
  NMSMTP1.Abort();
}

std::string TFrmMain::LogFile() const { return LogFileName(ProgramFolder, Clock()); }

void TFrmMain::Button1Click(TObject*) {
  const std::string log = LogFile();
  try {
    // With no log for today, the button does nothing. Anything other than a regular file in its
    // place is shown as an error.
    if (!LogIsThere(log)) return;
    // The window grows so that its full height, frame included, is 438 pixels, making room for the
    // pane.
    SetHeight(438 - FrameHeight());  // 438 with the window manager's frame
    Panel1->Show();
    Memo2->Lines().LoadFromFile(log);
  } catch (const Exception& e) {
    MessageBox(Handle(), e.Message(), "Error", MB_OK | MB_ICONERROR);
  }
}

void TFrmMain::BtnCancelClick(TObject*) { Application->Terminate(); }

void TFrmMain::BtnSendClick(TObject*) {
  // A click that arrives while a send is running, for example through the messages handled in
  // OnWait, is ignored.
  if (sending_) return;
  SetWindowState(wsMinimized);
  SendReport();
}

void TFrmMain::NMSMTP1ConnectionFailed(TObject*) {
  // Told to the user by SendReport, which then gives the window back.
}

void TFrmMain::NMSMTP1Connect(TObject*) {
  // A server that speaks EHLO says whether it takes this login at all.
  if (NMSMTP1.Extended() && !NMSMTP1.Offers("AUTH", "LOGIN")) {
    loginFailure_ = NMSMTP1.Security == msNone && NMSMTP1.Offers("STARTTLS")
                        ? "The mail server offers the login only over a secure connection, which the setting "
                          "MailSecurity=starttls sets up."
                        : "The mail server does not offer the login AUTH LOGIN.";
    return;
  }
  // step names the last line sent, for the message when the login is refused.
  std::string step = NMSMTP1.Extended() ? "EHLO" : "HELO";
  auto send = [this, &step](const std::string& line, const char* name) {
    step = name;
    NMSMTP1.Transaction(line);
  };
  try {
    // Each line is sent only if the reply before it had the expected code: 250 to the greeting,
    // 334 for the user name and the password, and 235 for acceptance. A wrong code leaves the
    // remaining lines unsent and Authenticated false.
    if (NMSMTP1.ReplyNumber() == 250) send("AUTH LOGIN", "AUTH LOGIN");
    if (NMSMTP1.ReplyNumber() == 334) send(EncodeBase64(NMSMTP1.UserID), "the user name");
    // The password is sent as it is stored, which is already Base64 text.
    if (NMSMTP1.ReplyNumber() == 334) send(loginPassword_, "the password");
    if (NMSMTP1.ReplyNumber() == 235) Authenticated = true;
  } catch (const ESmtpError& e) {
    loginFailure_ = ReasonOf(e);
    return;
  }
  if (!Authenticated)
    loginFailure_ = "The mail server did not accept the login: it answered " + step + " with \"" +
                    QuotedReply(NMSMTP1.Reply()) + "\".";
}

void TFrmMain::Fail(const std::string& step, const std::string& reason) {
  // While the window closes or the program ends, there is no dialog, only an abort.
  if (closing_ || Application->Terminated()) {
    NMSMTP1.Abort();
    return;
  }
  // QUIT where the connection still stands.
  NMSMTP1.Disconnect();
  // Checked again in case a close or termination came while Disconnect was under way.
  if (closing_ || Application->Terminated()) return;
  if (WindowState() == wsMinimized) SetWindowState(wsNormal);
  // A server may echo what it was sent: the password shows in no form.
  const std::string told = Without(Without(reason, loginPassword_), DecodeBase64(loginPassword_));
  MessageBox(Handle(), "The bug report was not sent: " + step + " failed.\n" + told, "Error", MB_OK | MB_ICONERROR);
}

void TFrmMain::SendReport() {
  // sending_ and the disabled button keep a second send from starting until this one has fully
  // ended.
  if (sending_) return;
  sending_ = true;
  BtnSend->SetEnabled(false);
  try {
    SendOnce(ReadMailSettings(SettingsFile));
  } catch (const EMailSettingsError& e) {
    Fail("reading the mail settings", e.Message());
  }
  // The password is dropped after every attempt, whether or not it succeeded.
  loginPassword_.clear();
  sending_ = false;
  BtnSend->SetEnabled(true);
}

void TFrmMain::SendOnce(const TMailSettings& settings) {
  NMSMTP1.Host = settings.MailServer;
  NMSMTP1.Port = settings.MailPort;
  NMSMTP1.UserID = settings.MailAccount;
  NMSMTP1.Security = settings.MailSecurity;
  NMSMTP1.CaFile = settings.MailCaFile;
  // Kept for NMSMTP1Connect, which sends it, and for Fail, which blanks it out.
  loginPassword_ = settings.MailPassword;
  // Reset so that an earlier attempt's result cannot pass for this one.
  Authenticated = false;
  loginFailure_.clear();
  // phase names the current stage in failure messages, and becomes "sending the report" once the
  // login has succeeded.
  std::string phase = "connecting to the mail server";
  try {
    NMSMTP1.ReportLevel = 1;
    NMSMTP1.TimeOut = TimeOut;
    // A connection left over from before is closed first, so that Connect always starts fresh and
    // runs the login.
    if (NMSMTP1.Connected()) NMSMTP1.Disconnect();
    NMSMTP1.Connect();
    // NMSMTP1Connect has already run at this point, and its message is used when it left one.
    if (!Authenticated) {
      Fail("logging in", loginFailure_.empty() ? "The mail server did not accept the login." : loginFailure_);
      return;
    }
    phase = "sending the report";
    TPostMessage& m = NMSMTP1.PostMessage;
    m.FromAddress = settings.MailSender;
    m.FromName = ReportTitle;
    m.ToAddress = {settings.MailRecipient};
    m.Subject = ReportTitle;
    m.Body.clear();
    const std::string log = LogFile();
    // The body is the day's log line by line, when there is one, followed by the user's
    // description as the last entry.
    if (LogIsThere(log)) {
      TStringList lines;
      lines.LoadFromFile(log);
      for (int i = 0; i < lines.Count(); ++i) m.Body.push_back(lines[i]);
    }
    m.Body.push_back(Memo1->Text());
    m.Date = FormatMailDate(Clock());
    // The domain is whatever follows the last '@' in the sender. With no '@', rfind gives npos,
    // npos + 1 is 0, and the whole sender is used.
    m.MessageId = NewMessageId(settings.MailSender.substr(settings.MailSender.rfind('@') + 1));
    NMSMTP1.SendMail();
    if (NMSMTP1.Connected()) NMSMTP1.Disconnect();
    // Closing the window only after a successful send ends the program.
    Close();
  } catch (const ESmtpError& e) {
    // An abort, from closing the window or leaving the program, ends the attempt with no message.
    if (e.Failure() == sfAborted) {
      NMSMTP1.Abort();
      return;
    }
    Fail(StepOf(e.Failure(), phase), ReasonOf(e));
  } catch (const ELogFileError& e) {
    Fail("reading the log", e.Message());
  } catch (const std::exception&) {
    Fail(phase, "The log file could not be read.");
  }
}
