// Shrinks a picture that arrives row by row straight into an image of the
// size it is shown at, so a picture far larger than the window never has to
// be held whole: only one source row and two rows of sums are kept.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/pixel_image.h"

namespace splashlaunch {

class BoxScaler {
 public:
  // `target` is no larger than the source in either direction, and the
  // rows come in its format (premultiplied when they have alpha). The
  // scaler writes into it and must not outlive it.
  BoxScaler(int source_width, int source_height, PixelImage& target);

  // Adds the next source row of source_width 32-bit pixels.
  void add_row(const std::uint32_t* pixels);

 private:
  // Where one source pixel (or row) falls among the output ones: all in
  // `first`, or split by its overlap between `first` and the one after.
  struct Share {
    int first = 0;
    float first_weight = 1;
    float second_weight = 0;
  };
  static std::vector<Share> shares(int source, int target, std::vector<float>& inverse_totals);
  void emit(int y, const std::vector<float>& sums);

  int source_height_;
  int target_width_;
  int target_height_;
  PixelImage& target_;
  int next_row_ = 0;
  std::vector<Share> columns_, rows_;
  std::vector<float> column_scale_, row_scale_;
  std::vector<float> reduced_;         // the current source row, narrowed
  std::vector<float> current_, next_;  // sums of output rows y and y + 1
};

}  // namespace splashlaunch
