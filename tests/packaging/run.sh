#!/usr/bin/env bash
# Tests of the packages.
#
# Linux: builds with the linux preset, makes the .deb, unpacks it into a
# temporary root with dpkg -x, and checks that the programs, man pages,
# README, user guide and example launchers are where they belong, that the
# dependencies are declared, that the unpacked splashcheck runs and reports
# the project's version, and that every example passes it with no findings.
#
# Windows: when the windows preset's build is there (build/windows), makes
# the zip and lists its files against what it must hold.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"

linux_build=${LINUX_BUILD:-build/linux}
windows_build=${WINDOWS_BUILD:-build/windows}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The one version, as project() gives it.
version=$(sed -n 's/^project(splashlaunch VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in project() in CMakeLists.txt"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- Debian package -----------------------------------------------------------

if [ "$linux_build" = build/linux ]; then
  cmake --preset linux >/dev/null
  cmake --build --preset linux -j"$(nproc)" >/dev/null
else
  cmake --build "$linux_build" -j"$(nproc)" >/dev/null
fi

echo "Making the .deb"
cpack --config "$linux_build/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack-deb.log" 2>&1 ||
  { cat "$work/cpack-deb.log"; fail "cpack -G DEB"; }
debs=("$work"/deb/splashlaunch_"$version"_*.deb)
[ -f "${debs[0]}" ] || fail "no splashlaunch_${version}_*.deb made; made: $(ls "$work/deb")"
deb=${debs[0]}
echo "  $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = splashlaunch ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
depends=$(field Depends)
# libjpeg-turbo and libpng are linked in, so they are no dependency;
# fontconfig, FreeType and Pango are opened at run time, so they are
# declared by hand; splashcheck links cairo and Pango itself.
for dep in xdg-utils libc6 libx11-6 libfontconfig1 libfreetype6 libcairo2 libpango-1.0-0 \
  libpangocairo-1.0-0; do
  grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
if grep -Eq "(^|, )libjpeg62-turbo( |,|$)" <<<"$depends"; then
  fail "Depends names libjpeg62-turbo, which the program links in: $depends"
fi
grep -q fonts-liberation <<<"$(field Recommends)" || fail "Recommends lacks fonts-liberation"

root=$work/root
dpkg -x "$deb" "$root"
doc=$root/usr/share/doc/splashlaunch
expected=(
  usr/bin/splashlaunch
  usr/share/man/man1/splashlaunch.1.gz
  usr/share/doc/splashlaunch/README.md
  usr/share/doc/splashlaunch/user-guide.md
)
if [ -f tools/splashcheck/CMakeLists.txt ]; then
  expected+=(usr/bin/splashcheck usr/share/man/man1/splashcheck.1.gz)
fi
for ex in examples/*/; do
  ex=$(basename "$ex")
  for f in examples/"$ex"/*/QRS.dat; do
    settings=$(basename "$(dirname "$f")")
    expected+=("usr/share/doc/splashlaunch/examples/$ex/$settings/QRS.dat"
      "usr/share/doc/splashlaunch/examples/$ex/$settings/splash.jpg")
  done
done
for image in docs/images/*.png; do
  expected+=("usr/share/doc/splashlaunch/images/$(basename "$image")")
done
for f in "${expected[@]}"; do
  [ -e "$root/$f" ] || fail "the .deb lacks /$f"
done
[ -x "$root/usr/bin/splashlaunch" ] || fail "/usr/bin/splashlaunch is not executable"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  gzip -t "$page" || fail "$page is not gzip"
  zcat "$page" | head -n 1 | grep -q '^\.TH ' || fail "$page is no man page"
done
# Nothing of the build or the tests in the package.
unexpected=$(cd "$root" && find . -type f | grep -Ev '^\./usr/(bin|share/man/man1|share/doc/splashlaunch)/' || true)
[ -z "$unexpected" ] || fail "unexpected files in the .deb: $unexpected"
echo "  files, control fields and man pages are as expected"

if [ -x "$root/usr/bin/splashcheck" ]; then
  check=$root/usr/bin/splashcheck
  got=$("$check" --version)
  [ "$got" = "splashcheck $version" ] || fail "splashcheck --version says \"$got\", not \"splashcheck $version\""
  echo "  the unpacked splashcheck runs: $got"

  # The installed examples, each checked as its author would: from the
  # launcher's folder, by the launcher's name.
  for settings in "$doc"/examples/*/*" content"; do
    folder=$(dirname "$settings")
    launcher=$(basename "$settings" " content")
    set +e
    report=$(cd "$folder" && "$check" "$launcher" 2>&1)
    status=$?
    set -e
    [ $status -eq 0 ] || { echo "$report"; fail "example $(basename "$folder") has findings (exit $status)"; }
  done
  echo "  every installed example passes splashcheck with no findings"
fi

# --- Windows zip --------------------------------------------------------------

if [ ! -f "$windows_build/CPackConfig.cmake" ] ||
  [ ! -f "$windows_build/src/platform/win32/splashlaunch.exe" ]; then
  echo "Windows zip: skipped, there is no Windows build in $windows_build (the windows preset makes it)"
  exit 0
fi

echo "Making the Windows zip"
# The zip takes the pictures and man pages the build makes; bring them up to date.
cmake --build "$windows_build" -j"$(nproc)" >/dev/null
cpack --config "$windows_build/CPackConfig.cmake" -G ZIP -B "$work/zip" >"$work/cpack-zip.log" 2>&1 ||
  { cat "$work/cpack-zip.log"; fail "cpack -G ZIP"; }
zip=$work/zip/splashlaunch-$version-win64.zip
[ -f "$zip" ] || fail "no $(basename "$zip") made; made: $(ls "$work/zip")"
echo "  $(basename "$zip")"

listed=$(python3 - "$zip" <<'PY'
import sys, zipfile
for name in zipfile.ZipFile(sys.argv[1]).namelist():
    if not name.endswith("/"):
        print(name)
PY
)
top_dir=splashlaunch-$version-win64
expected=(
  "$top_dir/splashlaunch.exe"
  "$top_dir/README.md"
  "$top_dir/user-guide.md"
)
if grep -q "splashcheck.exe" <<<"$listed"; then
  expected+=("$top_dir/splashcheck.exe")
fi
for image in docs/images/*.png; do
  expected+=("$top_dir/images/$(basename "$image")")
done
for f in examples/*/*/QRS.dat; do
  settings_dir=$(dirname "$f")
  ex=$(basename "$(dirname "$settings_dir")")
  settings=$(basename "$settings_dir")
  expected+=("$top_dir/examples/$ex/$settings/QRS.dat"
    "$top_dir/examples/$ex/$settings/splash.jpg"
    "$top_dir/examples/$ex/${settings% content}.exe")
done
for f in "${expected[@]}"; do
  grep -Fxq "$f" <<<"$listed" || fail "the zip lacks $f"
done
# Only the expected programs, the examples' targets and the documents.
extra=$(grep -Fvx -f <(printf '%s\n' "${expected[@]}") <<<"$listed" |
  grep -Ev "^$top_dir/examples/[^/]+/[^/]+\.(txt|html)$" || true)
[ -z "$extra" ] || fail "unexpected files in the zip: $extra"
# The exe is a Windows program, not something else under its name.
python3 - "$zip" "$top_dir/splashlaunch.exe" <<'PY' || fail "splashlaunch.exe in the zip is not a Windows program"
import sys, zipfile
data = zipfile.ZipFile(sys.argv[1]).read(sys.argv[2])
sys.exit(0 if data[:2] == b"MZ" else 1)
PY
echo "  files are as expected ($(wc -l <<<"$listed") files)"
