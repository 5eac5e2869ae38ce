#include "text/fonts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include "app/failure.h"

namespace splashlaunch {

namespace {

// Font files are read with pread, piece by piece as FreeType asks, rather
// than mapped whole: FreeType needs a few hundred bytes of a glyph, but
// each page fault in a mapping brings in the pages around it too, which in
// a CJK font of megabytes soon comes to most of a caption's memory.
unsigned long read_file(FT_Stream file, unsigned long offset, unsigned char* buffer,
                        unsigned long count) {
  if (count == 0) return offset > file->size ? 1 : 0;  // a seek: 0 when it may go there
  ssize_t got = pread(file->descriptor.value, buffer, count, static_cast<off_t>(offset));
  return got > 0 ? static_cast<unsigned long>(got) : 0;
}

void close_file(FT_Stream file) { close(file->descriptor.value); }

bool open_file(const std::string& path, FT_StreamRec& file) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat about {};
  if (fd < 0) return false;
  if (fstat(fd, &about) != 0 || about.st_size <= 0) {
    close(fd);
    return false;
  }
  file.size = static_cast<unsigned long>(about.st_size);
  file.descriptor.value = fd;
  file.read = read_file;
  file.close = close_file;
  return true;
}

}  // namespace

Fonts::Fonts(const TextLibraries& t) : t_(t) {
  if (!t_.FcInit() || t_.FT_Init_FreeType(&library_) != 0) {
    throw Failure("Text cannot be drawn: fontconfig or FreeType could not be started.");
  }
}

Fonts::Request& Fonts::request(const Key& key) {
  auto it = requests_.find(key);
  if (it != requests_.end()) return it->second;
  const auto& [family, bold, pixel_size] = key;
  FcPattern* pattern = t_.FcPatternCreate();
  if (!pattern) throw std::bad_alloc();
  t_.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  t_.FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  t_.FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  t_.FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixel_size);
  t_.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  t_.FcDefaultSubstitute(pattern);
  Request& made = requests_[key];
  made.pattern = pattern;
  return made;
}

Face* Fonts::open(const std::string& file, int index) {
  auto key = std::make_pair(file, index);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second.get();
  auto face = std::make_unique<Face>();
  FT_Open_Args how{};
  how.flags = FT_OPEN_STREAM;
  how.stream = &face->file;
  // FreeType closes the file with the face, and when it cannot open it.
  if (!open_file(file, face->file) || t_.FT_Open_Face(library_, &how, index, &face->ft) != 0) {
    face.reset();
  } else if (FT_IS_SCALABLE(face->ft) && face->ft->charmap &&
             face->ft->charmap->encoding == FT_ENCODING_UNICODE && face->ft->units_per_EM > 0) {
    // Outline fonts with a Unicode map only: a bitmap strike has none of
    // the sizes asked for, a symbol encoding none of the characters.
    face->hb = t_.hb_ft_font_create_referenced(face->ft);
  } else {
    t_.FT_Done_Face(face->ft);
    face.reset();
  }
  return faces_.emplace(key, std::move(face)).first->second.get();
}

bool Fonts::set_size(Face& face, double pixel_size) {
  // 26.6 points at 72 dpi, which are pixels.
  auto size = static_cast<FT_F26Dot6>(std::lround(pixel_size * 64));
  if (face.size == size) return true;
  if (t_.FT_Set_Char_Size(face.ft, size, size, 0, 0) != 0) return false;
  t_.hb_ft_font_changed(face.hb);
  face.size = size;
  return true;
}

ChosenFont Fonts::prepared(FcPattern* pattern, FcPattern* match, double pixel_size) {
  FcPattern* font = t_.FcFontRenderPrepare(nullptr, pattern, match);
  if (!font) return {};
  ChosenFont result;
  FcChar8* file = nullptr;
  int index = 0;
  FcBool embolden = FcFalse;
  if (t_.FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file) {
    if (t_.FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    result.face = open(reinterpret_cast<const char*>(file), index);
    result.embolden =
        t_.FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
  }
  t_.FcPatternDestroy(font);
  if (result.face && !set_size(*result.face, pixel_size)) result.face = nullptr;
  return result.face ? result : ChosenFont{};
}

ChosenFont Fonts::primary(const std::string& family, bool bold, double pixel_size) {
  Request& r = request({family, bold, pixel_size});
  FcResult result = FcResultNoMatch;
  FcPattern* match = t_.FcFontMatch(nullptr, r.pattern, &result);
  if (!match) return {};
  ChosenFont font = prepared(r.pattern, match, pixel_size);
  t_.FcPatternDestroy(match);
  return font;
}

ChosenFont Fonts::fallback(const std::string& family, bool bold, double pixel_size, char32_t c) {
  Request& r = request({family, bold, pixel_size});
  auto known = r.chosen.find(c);
  if (known != r.chosen.end()) return known->second;
  if (!r.preferred) {
    FcResult result = FcResultNoMatch;
    // Trimmed: only fonts that add characters the ones before lack.
    r.preferred = t_.FcFontSort(nullptr, r.pattern, FcTrue, nullptr, &result);
  }
  ChosenFont found;
  for (int i = 0; r.preferred && i < r.preferred->nfont && !found.face; ++i) {
    FcCharSet* charset = nullptr;
    FcPattern* candidate = r.preferred->fonts[i];
    if (t_.FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch ||
        !t_.FcCharSetHasChar(charset, c)) {
      continue;
    }
    found = prepared(r.pattern, candidate, pixel_size);
    if (found.face && t_.FT_Get_Char_Index(found.face->ft, c) == 0) found = {};
  }
  r.chosen.emplace(c, found);
  return found;
}

}  // namespace splashlaunch
