#include "platform/media/MPlayer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <unistd.h>

#include <QWidget>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/core/FileUtils.h"
#include "platform/forms/AncestorWatch.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Messages.h"
#include "platform/media/ProgressWatch.h"

namespace {

// Posted to the surface when a new frame waits.
constexpr UINT WM_VIDEOFRAME = WM_USER + 0x3A1;
// How long a state change may take at most, and how long it may go without
// progress from the pipeline: a stream can fail in a way that never reaches
// the bus, and then nothing happens any more.
constexpr gint64 kStateTimeoutUs = 30 * G_USEC_PER_SEC;
constexpr gint64 kSilenceTimeoutUs = 2 * G_USEC_PER_SEC;
// Processor time of the other threads that counts as the pipeline's work
// when taken within the silence limit: a tenth of one core.
constexpr gint64 kWorkQuantumUs = kSilenceTimeoutUs / 10;
constexpr GstClockTime kStatePoll = 20 * GST_MSECOND;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The automatic sink tries the outputs in turn; where there is no sound card,
// libasound writes a page of errors for each one it cannot open. Its error
// handler is a setting of the library: it is set once the ALSA plugin (which
// sets one of its own) has loaded, and the library then stays loaded.
void SilenceAlsa() {
  if (GstPlugin* plugin = gst_plugin_load_by_name("alsa")) gst_object_unref(plugin);
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  using TErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(TErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaError);
}

// OpenAL reaches only the outputs that the sinks tried before it could not
// open, and reports its own failure on stderr as well.
void LeaveOutOpenAl() {
  if (GstPluginFeature* openal = gst_registry_lookup_feature(gst_registry_get(), "openalsink")) {
    gst_plugin_feature_set_rank(openal, GST_RANK_NONE);
    gst_object_unref(openal);
  }
}

void InitGStreamer() {
  gst_init(nullptr, nullptr);
  SilenceAlsa();
  LeaveOutOpenAl();
}

// In a home where GStreamer has not built its plugin registry yet, its start
// scans every plugin, which takes seconds: it runs on a thread of its own,
// and the main thread serves the other threads' calls meanwhile, so that the
// program can still end (a preview whose host went). The scan is never
// waited for at the end. False when the program ends first.
bool GStreamerStarted() {
  static struct {
    std::once_flag once;
    std::atomic<bool> done{false};
  } start;
  std::call_once(start.once, [] {
    std::thread([] {
      InitGStreamer();
      start.done.store(true);
      NotifyWaiting();
    }).detach();
  });
  WaitServingCalls([] { return start.done.load() || Application->Terminated(); });
  return start.done.load();
}

// The decoders' library takes a tenth of a second to load (more on a busy
// machine), which the first clip that needs it would spend on the main
// thread: a player's first opening loads it on a thread of its own.
void LoadDecoders() {
  if (GstPlugin* plugin = gst_plugin_load_by_name("libav")) gst_object_unref(plugin);
}

gint64 CpuUs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<gint64>(t.tv_sec) * G_USEC_PER_SEC + t.tv_nsec / 1000;
}

// What the process's threads but the calling one have taken of the processor.
gint64 OtherThreadsCpuUs() { return CpuUs(CLOCK_PROCESS_CPUTIME_ID) - CpuUs(CLOCK_THREAD_CPUTIME_ID); }

int ToMs(gint64 ns) { return static_cast<int>(std::min<gint64>(ns / GST_MSECOND, INT_MAX)); }

// The newest decoded frame, handed from a streaming thread to the main thread.
struct TFrameSlot {
  std::mutex mutex;
  TBitmap frame;       // guarded by mutex
  bool fresh = false;  // guarded by mutex
  TBitmap back;        // the streaming thread's own
  std::atomic<HWND> target{0};
  std::atomic<bool> posted{false};
  std::atomic<long> decoded{0};
  std::atomic<long> painted{0};
  // The frame the sink stands on before it plays (opened, or halted) is
  // handed over again as it plays on: it is taken once. Held until the next
  // frame comes; the streaming thread's own.
  GstBuffer* prerolled = nullptr;

  ~TFrameSlot() { ForgetPreroll(); }
  void ForgetPreroll() {
    if (prerolled) gst_buffer_unref(std::exchange(prerolled, nullptr));
  }
};

void CopyFrame(GstSample* sample, TBitmap& into) {
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) return;
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) return;
  const int w = GST_VIDEO_FRAME_WIDTH(&frame), h = GST_VIDEO_FRAME_HEIGHT(&frame);
  const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
  const auto* data = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
  if (into.Width() != w || into.Height() != h) into.SetSize(w, h);
  for (int y = 0; y < h; ++y) std::memcpy(into.ScanLine(y), data + static_cast<ptrdiff_t>(y) * stride, w * 4u);
  gst_video_frame_unmap(&frame);
}

GstFlowReturn TakeSample(TFrameSlot& slot, GstSample* sample) {
  if (!sample) return GST_FLOW_OK;
  CopyFrame(sample, slot.back);
  gst_sample_unref(sample);
  ++slot.decoded;
  {
    std::lock_guard lock(slot.mutex);
    std::swap(slot.back, slot.frame);
    slot.fresh = true;
  }
  const HWND target = slot.target.load();
  if (target && !slot.posted.exchange(true)) PostMessage(target, WM_VIDEOFRAME, 0, 0);
  return GST_FLOW_OK;
}

GstFlowReturn OnPreroll(GstAppSink* sink, gpointer data) {
  auto& slot = *static_cast<TFrameSlot*>(data);
  GstSample* sample = gst_app_sink_pull_preroll(sink);
  slot.ForgetPreroll();
  if (GstBuffer* buffer = sample ? gst_sample_get_buffer(sample) : nullptr) slot.prerolled = gst_buffer_ref(buffer);
  return TakeSample(slot, sample);
}

GstFlowReturn OnSample(GstAppSink* sink, gpointer data) {
  auto& slot = *static_cast<TFrameSlot*>(data);
  GstSample* sample = gst_app_sink_pull_sample(sink);
  const bool taken = sample && slot.prerolled && gst_sample_get_buffer(sample) == slot.prerolled;
  slot.ForgetPreroll();
  if (!taken) return TakeSample(slot, sample);
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

GstElement* MakeElement(const char* factory) { return gst_element_factory_make(factory, nullptr); }

// The default output; without one (or its plugin), a sink that only keeps time.
GstElement* MakeAudioSink() {
  if (GstElement* sink = MakeElement("autoaudiosink")) return sink;
  GstElement* sink = MakeElement("fakesink");
  if (sink) g_object_set(sink, "sync", TRUE, nullptr);
  return sink;
}

}  // namespace

// One open clip: the pipeline and what its threads report.
class TMediaPlayer::TDevice {
 public:
  explicit TDevice(int id) : id_(id), slot_(std::make_shared<TFrameSlot>()) {}
  ~TDevice() {
    if (!pipeline_) return;
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    watch_.Settle();
    slot_->ForgetPreroll();  // the streaming threads have ended
    if (GstBus* bus = gst_element_get_bus(pipeline_)) {
      gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
      gst_object_unref(bus);
    }
    gst_object_unref(pipeline_);
  }
  TDevice(const TDevice&) = delete;
  TDevice& operator=(const TDevice&) = delete;

  // Builds the pipeline for path and waits until it stands at the start.
  void Open(const std::string& path) {
    RefuseUnreadable(path);
    pipeline_ = MakeElement("playbin");
    if (!pipeline_) throw EMCIDeviceError("GStreamer's playbin is not installed");
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(path.c_str(), &error);
    if (!uri) Raise(error);
    g_object_set(pipeline_, "uri", uri, nullptr);
    g_free(uri);
    LeaveOutSoftVolume();
    g_object_set(pipeline_, "video-sink", MakeVideoSink(), "audio-sink", MakeAudioSink(), nullptr);
    WatchPads();
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, &TDevice::OnBusMessage, this, nullptr);
    gst_object_unref(bus);
    const GstStateChangeReturn done = WaitForState(gst_element_set_state(pipeline_, GST_STATE_PAUSED));
    if (done == GST_STATE_CHANGE_FAILURE || Failed()) throw EMCIDeviceError(ErrorText());
    if (done == GST_STATE_CHANGE_ASYNC) throw EMCIDeviceError("The file cannot be played: no answer from its decoder");
    ReadNaturalSize();
  }

  int Id() const { return id_; }
  TFrameSlot& Slot() { return *slot_; }
  const std::shared_ptr<TFrameSlot>& SharedSlot() const { return slot_; }
  long LateFrames() const {
    guint64 dropped = 0;
    GstStructure* stats = nullptr;
    g_object_get(videoSink_, "stats", &stats, nullptr);
    if (stats) {
      gst_structure_get_uint64(stats, "dropped", &dropped);
      gst_structure_free(stats);
    }
    return static_cast<long>(dropped);
  }
  int NaturalWidth() const { return naturalW_; }
  int NaturalHeight() const { return naturalH_; }

  void SetPlaying(bool playing, bool wait) {
    if (playing && ended_.load()) return;  // at the end it stays there
    if (!playing) {
      if (playing_) {
        // Halted, it holds exactly the place it had.
        held_ = Position();
        WaitForState(gst_element_set_state(pipeline_, GST_STATE_PAUSED));
      }
      playing_ = false;
      return;
    }
    playing_ = true;
    held_.reset();
    const GstStateChangeReturn r = gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    if (wait) WaitForState(r);
  }
  bool Playing() const { return playing_; }

  int Length() const {
    if (const int d = DurationMs(); d >= 0) return d;
    return ended_.load() ? lastPositionMs_ : INT_MAX;
  }

  int Position() const {
    if (ended_.load()) return Length();
    if (held_) return *held_;
    gint64 pos = 0;
    if (gst_element_query_position(pipeline_, GST_FORMAT_TIME, &pos) && pos >= 0) lastPositionMs_ = ToMs(pos);
    // Only the end itself counts as the end.
    const int d = DurationMs();
    return d > 0 ? std::min(lastPositionMs_, d - 1) : lastPositionMs_;
  }

 private:
  // Waits, bounded, until the state change is done or a stream has failed:
  // an error in a streaming thread fails no state change by itself.
  GstStateChangeReturn WaitForState(GstStateChangeReturn r) {
    watch_.Start(g_get_monotonic_time(), OtherThreadsCpuUs());
    while (r == GST_STATE_CHANGE_ASYNC && !Failed()) {
      const gint64 now = g_get_monotonic_time();
      watch_.Worked(now, OtherThreadsCpuUs());
      if (watch_.Expired(now)) break;
      r = gst_element_get_state(pipeline_, nullptr, nullptr, kStatePoll);
    }
    return r;
  }

  // Every pad of every element the pipeline takes in reports what passes it
  // as progress: a decoder may work for seconds between two messages. The
  // pads pass nothing once the pipeline has stopped, before the device goes.
  void WatchPads() {
    g_signal_connect(pipeline_, "deep-element-added", G_CALLBACK(&TDevice::OnElementAdded), this);
  }
  static void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer device) {
    gst_element_foreach_pad(element, &TDevice::WatchPad, device);
    g_signal_connect(element, "pad-added", G_CALLBACK(&TDevice::OnPadAdded), device);
  }
  static void OnPadAdded(GstElement* element, GstPad* pad, gpointer device) { WatchPad(element, pad, device); }
  static gboolean WatchPad(GstElement*, GstPad* pad, gpointer device) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_DATA_BOTH, &TDevice::OnPadData, device, nullptr);
    return TRUE;
  }
  static GstPadProbeReturn OnPadData(GstPad*, GstPadProbeInfo*, gpointer device) {
    static_cast<TDevice*>(device)->watch_.Progress(g_get_monotonic_time());
    return GST_PAD_PROBE_OK;
  }

  // Nothing here sets the volume, and the volume element that playbin puts
  // before a sink without one of its own is never freed.
  void LeaveOutSoftVolume() {
    constexpr guint kSoftVolume = 1u << 4;  // GST_PLAY_FLAG_SOFT_VOLUME
    guint flags = 0;
    g_object_get(pipeline_, "flags", &flags, nullptr);
    g_object_set(pipeline_, "flags", flags & ~kSoftVolume, nullptr);
  }

  GstElement* MakeVideoSink() {
    GstElement* sink = MakeElement("appsink");
    if (!sink) throw EMCIDeviceError("GStreamer's appsink is not installed");
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(sink, "caps", caps, "sync", TRUE, "max-buffers", 1u, "drop", TRUE, "qos", TRUE,
                 "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &OnPreroll;
    callbacks.new_sample = &OnSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, slot_.get(), nullptr);
    videoSink_ = sink;
    return sink;
  }

  void ReadNaturalSize() {
    GstPad* pad = gst_element_get_static_pad(videoSink_, "sink");
    if (!pad) return;
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
      GstVideoInfo info;
      if (gst_video_info_from_caps(&info, caps)) {
        naturalW_ = GST_VIDEO_INFO_WIDTH(&info);
        naturalH_ = GST_VIDEO_INFO_HEIGHT(&info);
      }
      gst_caps_unref(caps);
    }
    gst_object_unref(pad);
  }

  int DurationMs() const {
    if (durationMs_ < 0) {
      gint64 d = 0;
      if (gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &d) && d >= 0) durationMs_ = ToMs(d);
    }
    return durationMs_;
  }

  static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
    auto& device = *static_cast<TDevice*>(data);
    device.watch_.Progress(g_get_monotonic_time());
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      device.SetError(error && error->message ? error->message : "The device failed");
      if (error) g_error_free(error);
      device.ended_.store(true);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
      device.ended_.store(true);
    }
    // A dropped message is the handler's to free; each one holds its element,
    // and so the whole pipeline with its descriptors.
    gst_message_unref(message);
    return GST_BUS_DROP;
  }

  // GStreamer's file source would wait for ever on a FIFO without a writer;
  // what it can tell at once (a missing file, a folder) it tells itself.
  static void RefuseUnreadable(const std::string& path) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd >= 0)
      ::close(fd);
    else if (errno == ENXIO)
      throw EMCIDeviceError("Cannot open file \"" + path + "\". " + OpenFailureText(ENXIO));
  }

  [[noreturn]] static void Raise(GError* error) {
    std::string text = error && error->message ? error->message : "The file cannot be opened";
    if (error) g_error_free(error);
    throw EMCIDeviceError(text);
  }

  void SetError(const std::string& text) {
    std::lock_guard lock(errorMutex_);
    if (error_.empty()) error_ = text;
  }
  bool Failed() const {
    std::lock_guard lock(errorMutex_);
    return !error_.empty();
  }
  std::string ErrorText() const {
    std::lock_guard lock(errorMutex_);
    return error_.empty() ? std::string("The file cannot be played") : error_;
  }

  int id_;
  std::shared_ptr<TFrameSlot> slot_;
  GstElement* pipeline_ = nullptr;
  GstElement* videoSink_ = nullptr;  // owned by the pipeline
  int naturalW_ = 0, naturalH_ = 0;
  bool playing_ = false;
  std::optional<int> held_;  // the place a halt keeps
  std::atomic<bool> ended_{false};
  TProgressWatch watch_{kSilenceTimeoutUs, kStateTimeoutUs, kWorkQuantumUs};
  mutable std::mutex errorMutex_;
  std::string error_;
  mutable int durationMs_ = -1;
  mutable int lastPositionMs_ = 0;
};

namespace {

TRect Offset(TRect r, const TPoint& by) {
  OffsetRect(r, by.X, by.Y);
  return r;
}

// The part of a control's client area that can be seen: inside each window
// that holds it and inside the screen, in its own client coordinates.
TRect VisiblePart(const TWinControl& control) {
  const TPoint origin = control.ClientToScreen(Point(0, 0));
  const TPoint toClient = Point(-origin.X, -origin.Y);
  TRect visible = control.ClientRect();
  IntersectRect(visible, visible, Offset(Rect(0, 0, Screen->Width(), Screen->Height()), toClient));
  for (const TWinControl* holder = control.Parent(); holder && !visible.IsEmpty(); holder = holder->Parent()) {
    const TPoint at = holder->ClientToScreen(Point(0, 0));
    IntersectRect(visible, visible, Offset(holder->ClientRect(), Point(at.X + toClient.X, at.Y + toClient.Y)));
  }
  return visible;
}

}  // namespace

// Paints the newest frame stretched over the video's rectangle in its parent,
// and covers only the part of that rectangle inside the display: the
// rectangle may be far larger than the screen. Of that part, a new frame
// paints only what can be seen; what comes into sight as the display's
// windows move (or the window system shows them again) is painted from the
// frame kept, at once.
class TMediaPlayer::TVideoSurface : public TCustomControl {
 public:
  explicit TVideoSurface(TComponent* AOwner) : TCustomControl(AOwner) { SetControlStyle(ControlStyle() | csOpaque); }

  // The video's rectangle in the parent's client coordinates.
  void SetVideoRect(const TRect& rect) {
    if (rect != videoRect_) Invalidate();  // another mapping of the frame
    videoRect_ = rect;
    FollowParent();
  }

  // Takes the part of the video's rectangle inside the display, hidden when
  // there is none, and paints what has come into sight since it last looked.
  void FollowParent() {
    TRect inside;
    const bool shows = Parent() && IntersectRect(inside, videoRect_, Parent()->ClientRect());
    if (shows && inside != BoundsRect()) SetBoundsRect(inside);  // painted again whole
    SetVisible(shows && slot_);
    const TRect seen = shows ? VisiblePart(*this) : TRect{};
    for (const TRect& part : TRegion::Subtract(TRegion(seen), TRegion(seen_)).Rects()) PaintAgain(part);
    seen_ = seen;
  }

  // Shows the frames of slot from now on; none shows black.
  void Attach(std::shared_ptr<TFrameSlot> slot) {
    if (slot == slot_) return;
    if (slot_) slot_->target.store(0);
    slot_ = std::move(slot);
    shown_ = TBitmap();
    if (slot_) {
      slot_->posted.store(false);
      slot_->target.store(Handle());
    }
    Invalidate();
  }

 protected:
  void WndProc(TMessage& message) override {
    if (message.Msg != WM_VIDEOFRAME) return TCustomControl::WndProc(message);
    if (slot_) slot_->posted.store(false);
    FollowParent();
    PaintAgain(seen_);
  }

  void EraseBackground(TCanvas&, const TRect&) override {}

  void Paint() override {
    if (slot_) {
      std::lock_guard lock(slot_->mutex);
      if (slot_->fresh) {
        std::swap(slot_->frame, shown_);
        ++slot_->painted;
      }
      slot_->fresh = false;
    }
    TCanvas& canvas = Canvas();
    if (shown_.Width() == 0 || shown_.Height() == 0) {
      canvas.Brush.Color = clBlack;
      canvas.FillRect(ClientRect());
      return;
    }
    // The whole rectangle's mapping, clipped to this part of it.
    StretchBlt(canvas, videoRect_.Left - Left(), videoRect_.Top - Top(), videoRect_.Width(), videoRect_.Height(),
               shown_.Canvas(), 0, 0, shown_.Width(), shown_.Height(), SRCCOPY);
  }

 private:
  // Only r is painted: what lies out of sight keeps what it had.
  void PaintAgain(const TRect& r) {
    if (!r.IsEmpty()) Widget()->update(r.Left, r.Top, r.Width(), r.Height());
  }

  std::shared_ptr<TFrameSlot> slot_;  // shared, so that it outlives a closed device here
  TBitmap shown_;  // the frame on the screen, kept to paint what comes into sight
  TRect videoRect_;
  TRect seen_;  // what could be seen of this control when it last looked
  // Follows every move of the windows that hold it, frame or no frame.
  TAncestorWatch ancestors_{*Widget(), [this] { FollowParent(); }, [this] { FollowParent(); }};
};

TMediaPlayer::TMediaPlayer(TComponent* AOwner) : TComponent(AOwner) {}

TMediaPlayer::~TMediaPlayer() {
  // The streaming threads end before the surface they paint into goes.
  if (surface_) surface_->Attach(nullptr);
  device_.reset();
}

void TMediaPlayer::SetDisplay(TWinControl* display) {
  display_ = display;
  PlaceSurface();
}

void TMediaPlayer::SetDisplayRect(const TRect& rect) {
  displayRect_ = rect;
  PlaceSurface();
}

void TMediaPlayer::Open() {
  wait_ = false;
  Close();
  // Started by the first clip, not with the program: a player is made at start-up.
  if (!GStreamerStarted()) throw EMCIDeviceError("The program ends before the media library has started");
  if (!decoders_.joinable()) decoders_ = std::jthread(LoadDecoders);
  static int lastId = 0;
  auto device = std::make_unique<TDevice>(++lastId);
  device->Open(ResolveFileCase(fileName_));
  device_ = std::move(device);
  displayRect_ = Bounds(0, 0, device_->NaturalWidth(), device_->NaturalHeight());
  PlaceSurface();
}

void TMediaPlayer::Close() {
  wait_ = false;
  if (!device_) return;
  device_.reset();
  PlaceSurface();
}

TMediaPlayer::TDevice& TMediaPlayer::OpenDevice() const {
  if (!device_) throw EMCIDeviceError(NoDeviceOpenText);
  return *device_;
}

void TMediaPlayer::Play() { OpenDevice().SetPlaying(true, std::exchange(wait_, false)); }

void TMediaPlayer::Stop() { OpenDevice().SetPlaying(false, std::exchange(wait_, false)); }

void TMediaPlayer::Pause() {
  TDevice& device = OpenDevice();
  device.SetPlaying(!device.Playing(), std::exchange(wait_, false));
}

int TMediaPlayer::Length() const { return OpenDevice().Length(); }

int TMediaPlayer::Position() const { return device_ ? device_->Position() : 0; }

int TMediaPlayer::DeviceID() const { return device_ ? device_->Id() : 0; }

TMediaPlayer::TFrameCounts TMediaPlayer::FrameCounts() const {
  if (!device_) return {};
  TFrameSlot& slot = device_->Slot();
  return {slot.decoded.load(), device_->LateFrames(), slot.painted.load()};
}

void TMediaPlayer::PlaceSurface() {
  const bool shows = device_ && display_ && device_->NaturalWidth() > 0 && device_->NaturalHeight() > 0;
  if (!shows) {
    if (surface_) {
      surface_->Attach(nullptr);
      surface_->SetVisible(false);
    }
    return;
  }
  if (!surface_) surface_ = new TVideoSurface(this);
  surface_->SetParent(display_);
  surface_->Attach(device_->SharedSlot());
  surface_->SetVideoRect(displayRect_);
}
