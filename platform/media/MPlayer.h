#pragma once
// The media player: opens a clip or a track by file name and plays, stops in
// place, pauses and closes it, over GStreamer's playbin. Video is drawn into
// the display control through the raster layer (so it shows on every Qt
// platform and in captures); sound goes to the default output, or, where
// none can be opened, to a sink that keeps time so that positions advance.
// Main thread only.
#include <memory>
#include <string>
#include <thread>

#include "platform/core/SysUtils.h"
#include "platform/core/Types.h"
#include "platform/forms/Classes.h"

class TWinControl;

class EMCIDeviceError : public Exception {
 public:
  using Exception::Exception;
};

// Raised by Length, Play, Stop and Pause while nothing is open.
inline constexpr const char* NoDeviceOpenText = "No MCI device open";

class TMediaPlayer : public TComponent {
 public:
  explicit TMediaPlayer(TComponent* AOwner);
  ~TMediaPlayer() override;

  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& name) { fileName_ = name; }
  // The control that shows the video; none keeps the picture off the screen.
  TWinControl* Display() const { return display_; }
  void SetDisplay(TWinControl* display);
  // After Open: the clip's own size at 0,0 (empty for sound alone); once set,
  // the rectangle of the display the video is stretched to.
  TRect DisplayRect() const { return displayRect_; }
  void SetDisplayRect(const TRect& rect);
  // When set, the next command returns only once it is done; it then clears.
  bool Wait() const { return wait_; }
  void SetWait(bool wait) { wait_ = wait; }

  // Closes what is open, then opens FileName, ready at its start (its first
  // frame shown). Raises EMCIDeviceError with the decoder's text on failure.
  void Open();
  // Nothing happens when nothing is open.
  void Close();
  // Plays on from where the clip stands; at its end it stays there.
  void Play();
  // Halts where it is.
  void Stop();
  // Halts, or plays on when halted.
  void Pause();
  // Milliseconds. Once the clip has played to its end, or failed on the way,
  // Position equals Length exactly. Without a device Position is 0.
  int Length() const;
  int Position() const;
  // Nonzero while a device is open.
  int DeviceID() const;
  // The open clip's video frames so far: taken from the decoder, dropped by
  // the sink as too late, and painted on the display. For measurements.
  struct TFrameCounts {
    long Decoded = 0, Late = 0, Painted = 0;
  };
  TFrameCounts FrameCounts() const;

 private:
  class TDevice;
  class TVideoSurface;
  // The open device; raises NoDeviceOpenText without one.
  TDevice& OpenDevice() const;
  void PlaceSurface();

  std::string fileName_;
  TWinControl* display_ = nullptr;
  TRect displayRect_;
  bool wait_ = false;
  std::unique_ptr<TDevice> device_;
  TVideoSurface* surface_ = nullptr;  // owned by this component
  std::jthread decoders_;             // loads them after the first opening
};
