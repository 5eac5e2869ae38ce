// The fonts a text is drawn in, found with fontconfig and opened with
// FreeType and HarfBuzz. Not thread-safe: the engine holds its lock while
// it uses them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "text/text_libraries.h"

namespace splashlaunch {

// An open font file, kept for the life of the process.
struct Face {
  FT_StreamRec file{};  // how FreeType reads it
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  FT_F26Dot6 size = 0;  // what FT_Set_Char_Size was last told
};

// A face as fontconfig chose it for a request, set to the request's size.
struct ChosenFont {
  Face* face = nullptr;
  bool embolden = false;  // bold asked for, and the file has none
  bool operator==(const ChosenFont&) const = default;
};

class Fonts {
 public:
  explicit Fonts(const TextLibraries& t);

  // The font fontconfig matches first for the family, weight and size; an
  // empty ChosenFont when there is none that FreeType can open.
  ChosenFont primary(const std::string& family, bool bold, double pixel_size);

  // The first font in fontconfig's order of preference for the same
  // request that has character `c`; an empty ChosenFont when none has.
  ChosenFont fallback(const std::string& family, bool bold, double pixel_size, char32_t c);

 private:
  using Key = std::tuple<std::string, bool, double>;
  struct Request {
    FcPattern* pattern = nullptr;           // substituted, ready to match
    FcFontSet* preferred = nullptr;         // sorted, made when first needed
    std::map<char32_t, ChosenFont> chosen;  // the fallbacks found so far
  };
  Request& request(const Key& key);
  ChosenFont prepared(FcPattern* pattern, FcPattern* match, double pixel_size);
  Face* open(const std::string& file, int index);
  bool set_size(Face& face, double pixel_size);

  const TextLibraries& t_;
  FT_Library library_ = nullptr;
  std::map<Key, Request> requests_;
  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;  // nullptr: unusable
};

}  // namespace splashlaunch
