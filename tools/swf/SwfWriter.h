#pragma once
// Writes small SWF movies for the tests and the demo: a filled rectangle that
// moves across the stage, one step a frame, over a background colour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TSwfMovie {
  int Width = 480, Height = 320;  // pixels
  int Frames = 30;
  double Rate = 30;               // frames a second (8.8 fixed point in the file)
  int Version = 8;
  bool Compressed = false;        // "CWS"
  bool ActionScript3 = false;     // marked so in the file attributes; no script
  int StopAt = -1;                // frame (from 0) that stops the movie itself (ActionScript 1)
  bool StopAtEnd = false;         // the last frame stops the movie
  uint32_t Background = 0x000000; // 0xRRGGBB
  uint32_t ShapeColor = 0xFF8000; // 0xRRGGBB
  int ShapeWidth = 80, ShapeHeight = 80;
  int StepX = 8;                  // pixels the shape moves right each frame
  size_t Padding = 0;             // bytes of binary data the movie carries and never uses
  bool Sound = false;             // a second's tone, started on the first frame
};

std::vector<uint8_t> WriteSwf(const TSwfMovie& Movie);
// Raises std::runtime_error when the file cannot be written.
void SaveSwf(const TSwfMovie& Movie, const std::string& Path);
// Where the shape's left edge lies on frame Frame, in pixels.
int SwfShapeLeft(const TSwfMovie& Movie, int Frame);
