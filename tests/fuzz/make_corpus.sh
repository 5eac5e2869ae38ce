#!/usr/bin/env bash
# Builds the starting corpus of the fuzz targets into OUT (default
# build/fuzz/seeds): settings files made the way the unit tests make theirs,
# and small JPEG and PNG pictures of every kind the loader handles, made
# with ImageMagick's convert. Nothing here is committed; the seeds are
# rebuilt on every run.
#
#   tests/fuzz/make_corpus.sh [OUT]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../build/fuzz/seeds}
mkdir -p "$out/settings" "$out/pictures"

# --- Settings files ---------------------------------------------------------

# The working items of tests/unit/settings_fixture.h: a 400 x 300 splash,
# centred, five seconds, text bar and progress bar, opening readme.txt.
declare -A base=(
  [4]='"readme.txt"' [6]='"notepad"' [8]='"NORMAL"' [10]='#TRUE#'
  [12]='400' [14]='300' [16]='"Center"' [18]='"Center"'
  [20]='5' [22]='#TRUE#' [26]='#TRUE#' [28]='#TRUE#'
  [30]='"Starting"' [32]='1' [34]='"Left"' [36]='16711935'
  [38]='#TRUE#' [40]='10' [42]='16776960' [44]='"current"'
  [46]='"current"' [48]='"without shell"'
)

# settings NAME SEPARATOR [ITEM=VALUE...]: the 48 items, labels in the
# ignored ones, each followed by SEPARATOR (a printf format: '\r\n', ',').
settings() {
  local name=$1 sep=$2
  shift 2
  declare -A items
  local k
  for k in "${!base[@]}"; do items[$k]=${base[$k]}; done
  local pair
  for pair in "$@"; do items[${pair%%=*}]=${pair#*=}; done
  local i
  {
    for ((i = 1; i <= 48; i++)); do
      if [[ -v items[$i] ]]; then
        printf '%s' "${items[$i]}"
      else
        printf '"label %d"' "$i"
      fi
      # shellcheck disable=SC2059  # the separator is a format on purpose
      printf "$sep"
    done
  } >"$out/settings/$name"
}

settings default '\r\n'
settings one-line ','
settings lf-only '\n'
settings at-once '\r\n' 10='#FALSE#'
settings no-bars '\r\n' 28='#FALSE#' 38='#FALSE#' 26='#FALSE#'
settings shell-current '\r\n' 48='"with shell"' 6='"viewer --flag"'
settings shell-project '\r\n' 48='"with shell"' 44='"project"' 46='"project"' \
  4='"docs\\read me.txt"' 6='"bin\\viewer"'
settings shell-mixed '\r\n' 48='"with shell"' 44='"project"' 8='"MIN"' 6='viewer "x'
settings positions '\r\n' 16='"Right2"' 18='"Down3"' 34='"Center"' 8='7'
settings numbers-as-text '\r\n' 12='"300"' 14='" 2.5 "' 20='2.5' 40='-1' 32='"0"'
settings unquoted '\r\n' 16='0' 18='0' 48='without shell' 4='readme.txt' 8='max'
settings zero-duration '\r\n' 20='0'
settings empty-items '\r\n' 8='' 20='' 12='' 30=''
settings label-true '\r\n' 10='True' 22='-1' 26='1'
settings extra-items '\r\n' 48='"without shell",49,"fifty",#TRUE#'
head -n 47 "$out/settings/default" >"$out/settings/short"
head -c 400 "$out/settings/default" >"$out/settings/truncated"
settings windows-1252 '\r\n' 30=$'"Caf\xe9 \x80 \x9d"'
{ printf '\xef\xbb\xbf'; cat "$out/settings/default"; } >"$out/settings/bom"
{ printf '\xef\xbb\xbf'; cat "$out/settings/windows-1252"; } >"$out/settings/bom-not-utf8"
settings quote-open '\r\n' 48='"without shell'
# The same target reads its input as splashlaunch.ini too.
printf '; options\r\n[launch]\r\nstart = with splash\r\nclose = when window shows\r\nlongest = 60\r\nworking folder = target\r\nsecond start = brings the first forward\r\n' \
  >"$out/settings/options"
printf '[Launch]\n  Close =  "When Window Shows"\n# x\n[lanch]\nstrat = 1\n' >"$out/settings/options-mistakes"

# --- Pictures ---------------------------------------------------------------

p=$out/pictures
convert -size 24x16 gradient:red-blue -quality 80 "$p/baseline.jpg"
convert -size 24x16 gradient:red-blue -interlace Plane "$p/progressive.jpg"
convert -size 24x16 gradient:white-black -colorspace Gray "$p/gray.jpg"
convert -size 24x16 gradient:red-blue -colorspace CMYK "$p/cmyk.jpg"
convert -size 24x16 gradient:red-blue -sampling-factor 4:4:4 "$p/444.jpg"
convert -size 24x16 gradient:red-blue "PNG24:$p/rgb.png"
convert -size 24x16 gradient:red-blue -alpha set -channel A -evaluate set 50% \
  "PNG32:$p/rgba.png"
convert -size 24x16 gradient:red-blue -colors 8 "PNG8:$p/palette.png"
convert -size 24x16 gradient:white-black -depth 16 "PNG48:$p/rgb16.png"
convert -size 24x16 gradient:white-black -colorspace Gray "PNG:$p/gray.png"
convert -size 24x16 gradient:red-blue -interlace PNG "PNG24:$p/interlaced.png"

# Headers that state 60000 x 60000 over the few bytes of a small picture.
python3 - "$p" <<'PY'
import struct, sys, zlib
p = sys.argv[1]

jpeg = bytearray(open(p + "/baseline.jpg", "rb").read())
i = 2
while i + 4 < len(jpeg):
    marker, length = jpeg[i + 1], struct.unpack(">H", jpeg[i + 2:i + 4])[0]
    if marker in (0xC0, 0xC1, 0xC2):
        jpeg[i + 5:i + 9] = struct.pack(">HH", 60000, 60000)
        break
    i += 2 + length
open(p + "/huge-header.jpg", "wb").write(jpeg)

png = bytearray(open(p + "/rgb.png", "rb").read())
png[16:24] = struct.pack(">II", 60000, 60000)
png[29:33] = struct.pack(">I", zlib.crc32(bytes(png[12:29])))
open(p + "/huge-header.png", "wb").write(png)
PY

# Found by fuzz_pictures: a text chunk whose stated length made libpng
# allocate 800 MB for a 194-byte file. Kept as a seed so a regression shows
# at once as an out-of-memory finding.
base64 -d > "$p/text-chunk-length.png" <<'B64'
iVBORw0KGgoAAAANSUhEUgAAABgAAAAQBAAAAADsvw1IAAAABGdBTUEAALGPC/xhBQAAAAJiS0dEAA+jADo+MQAAJXRFWHRkYXRlOmNyZWF0ZQAyMDI3LTEyLTIxVDAwOjAxOjE1KzAwOjAwZDpElAAAACV0RVh0ZGEtMTItMjFUMDA6MDE6MTUrMDA6MDBkukSUAAAAJXRFWHRkYXRlOm1vZGlmeQAyMDI2LTEyLTIxVDAxOjAxOjE1/////65CYII=
B64

# Captions: the bytes of face, size, weight, alignment, rectangle, mask and
# mnemonics (see fuzz_captions.cpp), then the text.
c=$out/captions
mkdir -p "$c"
caption_seed() { printf '\x0a\x01\x00\x00\x01\x78\x28\x05\x05\x6e\x00%s' "$2" > "$c/$1"; }
caption_seed one-line 'Loading Aurora Photo Studio - click to skip the wait'
caption_seed mnemonic '&File && &Edit'
caption_seed breaks $'first line\r\nsecond\rthird\nfourth'
caption_seed numbers 'well-known 12-34 e.g. 12 (a) [b] $5 50% x/y -- "q"'
caption_seed cyrillic 'Привет, мир! Γειά σου'
caption_seed long-word 'Supercalifragilisticexpialidocious-and-then-some words'
caption_seed cjk '正在加载，请稍候。日本語のテキスト'
caption_seed arabic 'جارٍ تحميل الاستوديو، يرجى الانتظار'
caption_seed mixed-directions 'English עברית and العربية 123 (x) é'
caption_seed blocks '█▀▄▌▐░▒▓ ■□▪'
