// Where the outline's labels go: near the element each names, never over
// another label, and over as little of the other elements as there is room
// for. Pure geometry in pixels, the same for every painter.
#pragma once

#include <vector>

#include "splash/scene.h"

namespace splashlaunch::check {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
};

bool overlap(const Box& a, const Box& b);

struct LabelRequest {
  Box element;                // the element's rectangle
  int width = 0, height = 0;  // the label's
  // A label on a caption hides the very text it names; elsewhere a label
  // inside its own element is the clearest place.
  bool keep_off_element = false;
};

// One box a label, in the order asked; within the image unless the image
// is smaller than the label.
std::vector<Box> place_labels(const std::vector<LabelRequest>& labels, int image_width,
                              int image_height);

// What an element is for, in the words a user knows it by.
const char* element_role(ElementId id);

}  // namespace splashlaunch::check
