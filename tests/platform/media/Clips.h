#pragma once
// Small clips and tracks for the media tests, made with gst-launch-1.0.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace clips {

// Sound in tests goes to a sink that only keeps time; call before the first player.
inline void UseNullAudio() {
  setenv("GST_PLUGIN_FEATURE_RANK",
         "pulsesink:NONE,alsasink:NONE,openalsink:NONE,jackaudiosink:NONE,oss4sink:NONE,osssink:NONE,pipewiresink:NONE",
         0);
}

// Runs gst-launch-1.0 quietly with the pipeline's tokens; true when it succeeded.
inline bool GstLaunch(const std::vector<std::string>& tokens) {
  std::vector<std::string> args{"gst-launch-1.0", "-q"};
  args.insert(args.end(), tokens.begin(), tokens.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A white ball moving over black (or another of the test source's patterns),
// frames at fps, as MJPEG in AVI, with a tone of the same length unless silent.
inline bool MakeClip(const std::string& path, int frames, int fps = 15, int width = 160, int height = 120,
                     bool sound = true, const std::string& pattern = "ball") {
  std::vector<std::string> t{"videotestsrc", "num-buffers=" + std::to_string(frames), "pattern=" + pattern, "!",
                             "video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height) +
                                 ",framerate=" + std::to_string(fps) + "/1",
                             "!", "jpegenc", "!", "avimux", "name=mux", "!", "filesink", "location=" + path};
  if (sound) {
    const int rate = 22050, samples = rate / fps;
    const std::vector<std::string> audio{"audiotestsrc", "num-buffers=" + std::to_string(frames),
                                         "samplesperbuffer=" + std::to_string(samples), "!",
                                         "audio/x-raw,rate=" + std::to_string(rate) + ",channels=1", "!", "mux."};
    t.insert(t.end(), audio.begin(), audio.end());
  }
  return GstLaunch(t);
}

// A sine tone of about ms milliseconds as WAV.
inline bool MakeTone(const std::string& path, int ms, int freq = 440) {
  const int rate = 22050, buffers = ms / 50;
  return GstLaunch({"audiotestsrc", "num-buffers=" + std::to_string(buffers), "samplesperbuffer=" + std::to_string(rate / 20),
                    "freq=" + std::to_string(freq), "!", "audio/x-raw,rate=" + std::to_string(rate) + ",channels=1", "!",
                    "wavenc", "!", "filesink", "location=" + path});
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A copy of an MJPEG clip whose video codec no decoder knows.
inline void WriteUnknownCodec(const std::string& from, const std::string& to) {
  std::string bytes = ReadBytes(from);
  for (size_t at = bytes.find("MJPG"); at != std::string::npos; at = bytes.find("MJPG", at)) bytes.replace(at, 4, "QQZX");
  WriteBytes(to, bytes);
}

}  // namespace clips
