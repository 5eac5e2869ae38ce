#include "raster/picture_scaler.h"

#include <algorithm>
#include <cmath>

namespace splashlaunch {

// Each output pixel is the average of the source area it covers, every
// source pixel weighted by how much of it lies inside: a box filter, which
// for shrinking by any factor is as good as a wider one and keeps every
// source pixel's say, so fine detail averages instead of aliasing.
std::vector<BoxScaler::Share> BoxScaler::shares(int source, int target,
                                                std::vector<float>& inverse_totals) {
  std::vector<Share> result(static_cast<std::size_t>(source));
  std::vector<double> totals(static_cast<std::size_t>(target), 0.0);
  double step = static_cast<double>(source) / target;
  for (int i = 0; i < source; ++i) {
    Share& s = result[static_cast<std::size_t>(i)];
    s.first = std::min(static_cast<int>(i / step), target - 1);
    double boundary = (s.first + 1) * step;
    // Rounding can put the last boundary a hair inside the last pixel;
    // nothing lies beyond the last output pixel.
    if (i + 1 > boundary + 1e-9 && s.first + 1 < target) {
      s.first_weight = static_cast<float>(boundary - i);
      s.second_weight = 1 - s.first_weight;
      totals[static_cast<std::size_t>(s.first) + 1] += s.second_weight;
    }
    totals[static_cast<std::size_t>(s.first)] += s.first_weight;
  }
  inverse_totals.resize(totals.size());
  for (std::size_t i = 0; i < totals.size(); ++i)
    inverse_totals[i] = totals[i] > 0 ? static_cast<float>(1 / totals[i]) : 0.0f;
  return result;
}

BoxScaler::BoxScaler(int source_width, int source_height, PixelImage& target)
    : source_height_(source_height),
      target_width_(target.width()),
      target_height_(target.height()),
      target_(target) {
  columns_ = shares(source_width, target_width_, column_scale_);
  rows_ = shares(source_height, target_height_, row_scale_);
  std::size_t sums = static_cast<std::size_t>(target_width_) * 4;
  reduced_.resize(sums);
  current_.assign(sums, 0.0f);
  next_.assign(sums, 0.0f);
}

void BoxScaler::add_row(const std::uint32_t* pixels) {
  if (next_row_ >= source_height_) return;
  // The four bytes of a pixel are averaged alike, whatever order the
  // format keeps its channels in.
  std::fill(reduced_.begin(), reduced_.end(), 0.0f);
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels);
  for (std::size_t x = 0; x < columns_.size(); ++x, bytes += 4) {
    const Share& s = columns_[x];
    float* sum = &reduced_[static_cast<std::size_t>(s.first) * 4];
    if (s.second_weight == 0) {
      for (int c = 0; c < 4; ++c) sum[c] += bytes[c];
    } else {
      for (int c = 0; c < 4; ++c) {
        sum[c] += bytes[c] * s.first_weight;
        sum[c + 4] += bytes[c] * s.second_weight;
      }
    }
  }

  const Share& s = rows_[static_cast<std::size_t>(next_row_)];
  for (std::size_t i = 0; i < reduced_.size(); ++i) {
    current_[i] += reduced_[i] * s.first_weight;
    next_[i] += reduced_[i] * s.second_weight;
  }
  ++next_row_;
  bool last = next_row_ == source_height_;
  if (last || rows_[static_cast<std::size_t>(next_row_)].first != s.first) {
    emit(s.first, current_);
    current_.swap(next_);
    std::fill(next_.begin(), next_.end(), 0.0f);
    if (last && s.first + 1 < target_height_) emit(s.first + 1, current_);
  }
}

void BoxScaler::emit(int y, const std::vector<float>& sums) {
  auto* out = reinterpret_cast<unsigned char*>(target_.row(y));
  float row_scale = row_scale_[static_cast<std::size_t>(y)];
  for (int x = 0; x < target_width_; ++x) {
    float scale = row_scale * column_scale_[static_cast<std::size_t>(x)];
    for (int c = 0; c < 4; ++c) {
      float v = sums[static_cast<std::size_t>(x) * 4 + c] * scale + 0.5f;
      out[x * 4 + c] = static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f));
    }
  }
}

}  // namespace splashlaunch
