#include "label_layout.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace splashlaunch::check {

namespace {

long long area(const Box& b) { return static_cast<long long>(b.width) * b.height; }

long long overlap_area(const Box& a, const Box& b) {
  long long w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
  long long h = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

bool contains(const Box& outer, const Box& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.right() >= inner.right() &&
         outer.bottom() >= inner.bottom();
}

// The gap between two boxes, 0 when they touch or overlap.
int gap(const Box& a, const Box& b) {
  int dx = std::max({0, a.x - b.right(), b.x - a.right()});
  int dy = std::max({0, a.y - b.bottom(), b.y - a.bottom()});
  return std::max(dx, dy);
}

}  // namespace

bool overlap(const Box& a, const Box& b) { return overlap_area(a, b) > 0; }

std::vector<Box> place_labels(const std::vector<LabelRequest>& labels, int image_width,
                              int image_height) {
  std::vector<Box> placed(labels.size());
  std::vector<bool> done(labels.size(), false);
  // The smallest elements first: a thin bar has few good places, the
  // whole window has many.
  std::vector<std::size_t> order(labels.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return area(labels[a].element) < area(labels[b].element);
  });
  // Every place on a grid fine enough to sit labels side by side, and
  // coarse enough that a large splash takes no time.
  int step = std::max(1, std::max(image_width, image_height) / 240);

  for (std::size_t i : order) {
    const LabelRequest& want = labels[i];
    const Box& own = want.element;
    double best = std::numeric_limits<double>::infinity();
    Box chosen{std::clamp(own.x + 1, 0, std::max(0, image_width - want.width)),
               std::clamp(own.y + 1, 0, std::max(0, image_height - want.height)), want.width,
               want.height};
    auto consider = [&](int x, int y) {
      Box box{x, y, want.width, want.height};
      Box spaced{x - 1, y - 1, want.width + 2, want.height + 2};
      for (std::size_t k = 0; k < labels.size(); ++k) {
        if (done[k] && overlap(spaced, placed[k])) return;
      }
      // The share of each other element it covers: a corner of the picture
      // costs little, half of a thin bar a lot. Those it lies within are
      // not covered by naming it.
      double cost = 0;
      for (std::size_t k = 0; k < labels.size(); ++k) {
        const Box& other = labels[k].element;
        if (k == i || area(other) == 0 || contains(other, own)) continue;
        cost += double(overlap_area(box, other)) / double(area(other));
      }
      if (want.keep_off_element && area(own) > 0) {
        cost += double(overlap_area(box, own)) / double(area(own));
      }
      // Near its element, and then towards its top-left corner.
      cost += 0.01 * gap(box, own) / std::max(1, want.height);
      cost += 1e-4 * (std::abs(x - own.x) + std::abs(y - own.y)) /
              std::max(1, image_width + image_height);
      if (cost < best) best = cost, chosen = box;
    };
    auto places = [&](int room) {
      std::vector<int> at;
      for (int p = 0; p < room; p += step) at.push_back(p);
      if (room >= 0) at.push_back(room);
      return at;
    };
    std::vector<int> xs = places(image_width - want.width), ys = places(image_height - want.height);
    for (int y : ys) {
      for (int x : xs) consider(x, y);
    }
    placed[i] = chosen;
    done[i] = true;
  }
  return placed;
}

const char* element_role(ElementId id) {
  switch (id) {
    case ElementId::logo:
      return "picture";
    case ElementId::text_bar_background:
      return "text bar";
    case ElementId::tekst_bar_text:
      return "caption";
    case ElementId::text_bar_line:
      return "accent line";
    case ElementId::apaksa:
      return "progress track";
    case ElementId::progress:
      return "progress bar";
    case ElementId::logo_malas:
      return "frame";
    case ElementId::virsma:
      return "click surface";
  }
  return "element";
}

}  // namespace splashlaunch::check
