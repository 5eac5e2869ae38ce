#!/usr/bin/env bash
# Tests of the packages.
#
# Linux: builds with the linux preset, makes the .deb, runs lintian on it
# (no error, and no warning that is not listed below with its reason),
# unpacks it into a temporary root with dpkg -x, and checks that the
# programs, man pages, copyright file, changelog, README, user guide and
# example launchers are where they belong; that the copyright file holds
# the licence of LICENSE in Debian's machine-readable format; that the
# README opens for users, and every link between the documents resolves in
# the package; that the dependencies are declared and the programs load
# libjpeg and libpng as the system's shared libraries; that the unpacked
# splashcheck runs and reports the project's version, and that every
# example passes it with no findings.
#
# Windows: when the windows preset's build is there (build/windows), makes
# the zip, lists its files against what it must hold, checks that
# LICENSE.txt is the licence with Windows line ends, that every link and
# picture of the HTML documents resolves inside the zip, that each
# program carries its version resource, and (under Wine, when it is
# installed) that the unpacked splashcheck.exe runs and passes every example.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"

linux_build=${LINUX_BUILD:-build/linux}
windows_build=${WINDOWS_BUILD:-build/windows}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every example folder under $1 passes the checker run by the command that
# follows $2 (the launcher's name ends in $2), from the launcher's folder as
# its author would run it. Whether a desktop application opens a file type
# is the machine's setting, not the example's (a fresh Wine prefix
# associates almost none): that warning alone is let through.
check_examples() {
  local examples=$1 suffix=$2 settings folder launcher report status others
  shift 2
  for settings in "$examples"/*/*" content"; do
    folder=$(dirname "$settings")
    launcher=$(basename "$settings" " content")
    set +e
    report=$(cd "$folder" && "$@" --json "$launcher$suffix" </dev/null 2>&1)
    status=$?
    set -e
    others=$(printf '%s' "$report" | python3 -c '
import json, sys
findings = json.load(sys.stdin).get("findings", [])
print(" ".join(f["code"] for f in findings if f["code"] != "no_application"))' 2>&1) ||
      others="(unreadable report) $report"
    [ $status -le 1 ] && [ -z "$others" ] ||
      { echo "$report"; fail "example $(basename "$folder") has findings (exit $status, $*): $others"; }
  done
}

# The one version, as project() gives it.
version=$(sed -n 's/^project(splashlaunch VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in project() in CMakeLists.txt"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- Debian package -----------------------------------------------------------

if [ "$linux_build" = build/linux ]; then
  cmake --preset linux >/dev/null
  cmake --build --preset linux -j"${JOBS:-$(nproc)}" >/dev/null
else
  cmake --build "$linux_build" -j"${JOBS:-$(nproc)}" >/dev/null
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
maintainer="splashlaunch authors <splashlaunch@users.noreply.invalid>"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer is $(field Maintainer)"
depends=$(field Depends)
# libjpeg-turbo, libpng and the XCB monitor queries are the system's, linked
# as shared libraries; the text libraries are opened at run time, so they
# are declared by hand.
for dep in xdg-utils libc6 libx11-6 libx11-xcb1 libxcb-randr0 libxcb-xinerama0 libjpeg62-turbo libpng16-16 \
  libfontconfig1 libfreetype6 libharfbuzz0b libfribidi0 libunibreak1; do
  grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
for gone in libcairo2 libpango-1.0-0 libpangocairo-1.0-0; do
  if grep -Eq "(^|, )$gone( |,|$)" <<<"$depends"; then
    fail "Depends names $gone, which nothing uses: $depends"
  fi
done
grep -q fonts-liberation <<<"$(field Recommends)" || fail "Recommends lacks fonts-liberation"

# lintian: no error; a warning only when it is listed here, with the reason
# it stays.
declare -A lintian_allowed=(
)
lintian --fail-on none --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt"; fail "lintian did not run"; }
errors=$(grep '^E: ' "$work/lintian.txt" || true)
[ -z "$errors" ] || fail "lintian reports errors:"$'\n'"$errors"
while read -r _ _ tag rest; do
  [ -n "${lintian_allowed[$tag]:-}" ] ||
    fail "lintian warns $tag $rest, which is neither fixed nor listed with a reason"
  echo "  lintian warns $tag $rest: ${lintian_allowed[$tag]}"
done < <(grep '^W: ' "$work/lintian.txt" || true)
echo "  lintian: no error, $(grep -c '^W: ' "$work/lintian.txt" || true) warnings as listed"

root=$work/root
dpkg -x "$deb" "$root"
doc=$root/usr/share/doc/splashlaunch
expected=(
  usr/bin/splashlaunch
  usr/share/man/man1/splashlaunch.1.gz
  usr/share/doc/splashlaunch/README.md
  usr/share/doc/splashlaunch/user-guide.md
  usr/share/doc/splashlaunch/copyright
  usr/share/doc/splashlaunch/changelog.gz
)
expected+=(usr/bin/splashcheck usr/share/man/man1/splashcheck.1.gz)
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
# The picture decoders are the system's: each program loads them as shared
# libraries (a copy linked in is lintian's embedded-library error above).
for program in "$root"/usr/bin/*; do
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
  for lib in libjpeg.so.62 libpng16.so.16; do
    grep -Fxq "$lib" <<<"$needed" ||
      fail "/usr/bin/$(basename "$program") does not load $lib as a shared library; it loads: $(echo $needed)"
  done
done
for page in "$root"/usr/share/man/man1/*.1.gz; do
  gzip -t "$page" || fail "$page is not gzip"
  zcat "$page" | head -n 1 | grep -q "^\\.TH .* \"splashlaunch $version\"" ||
    fail "$page is no man page of version $version"
done
zcat "$doc/changelog.gz" >"$work/changelog"
logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$logged" = "$version" ] || fail "the changelog's newest entry is $logged, not $version"

# The licence: the copyright file in Debian's machine-readable format, its
# licence text the one of LICENSE.
python3 - "$doc/copyright" LICENSE <<'PY' || fail "the copyright file does not hold LICENSE"
import sys
copyright, licence = (open(p, encoding="utf-8").read() for p in sys.argv[1:3])
paragraphs = [p for p in copyright.split("\n\n") if p.strip()]
header, files, text = paragraphs[0], paragraphs[1], "\n\n".join(paragraphs[2:])
assert header.startswith(
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"), header
assert "\nUpstream-Name: splashlaunch" in header, header
holder = next(l for l in licence.splitlines() if l.startswith("Copyright (c) "))[14:]
assert holder.endswith(" The splashlaunch authors"), holder
assert "Files: *\nCopyright: %s\nLicense: Expat" % holder in files, files
lines = text.splitlines()
assert lines[0] == "License: Expat", lines[0]
body = "\n".join("" if l == " ." else l[1:] for l in lines[1:])
wanted = licence[licence.index("Permission is hereby granted"):].strip()
assert body == wanted, "the licence text differs from LICENSE"
PY
echo "  copyright file, changelog and man pages are as expected"

# The packaged README is for users: it opens with what the program is and
# how to make a launcher, and holds none of the developers' commands.
readme=$doc/README.md
[ "$(head -n 1 "$readme")" = "# splashlaunch" ] ||
  fail "the packaged README begins with \"$(head -n 1 "$readme")\", not \"# splashlaunch\""
first_section=$(grep -m 1 '^## ' "$readme")
[ "$first_section" = "## Making a launcher" ] ||
  fail "the packaged README's first section is \"$first_section\", not \"## Making a launcher\""
for dev in scripts/ tests/ bench/ "cmake --" "<!--"; do
  ! grep -qF -- "$dev" "$readme" "$doc/user-guide.md" ||
    fail "the packaged documents mention \"$dev\": $(grep -nF -- "$dev" "$readme" "$doc/user-guide.md" | head -n 3)"
done
# The repository's README keeps them, the two commands on its first lines.
for command in "bash scripts/run-example.sh" "bash scripts/test.sh"; do
  head -n 3 README.md | grep -qF -- "\`$command\`" ||
    fail "the repository's README does not begin with the command \"$command\""
done
python3 tests/packaging/check_links.py "$doc" README.md user-guide.md ||
  fail "links in the .deb's documents do not resolve"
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
  check_examples "$doc/examples" "" "$check"
  echo "  every installed example passes splashcheck (a missing desktop association aside)"
fi

# --- Windows zip --------------------------------------------------------------

if [ ! -f "$windows_build/CPackConfig.cmake" ] ||
  [ ! -f "$windows_build/src/platform/win32/splashlaunch.exe" ]; then
  echo "Windows zip: skipped, there is no Windows build in $windows_build (the windows preset makes it)"
  exit 0
fi

echo "Making the Windows zip"
# The zip takes the pictures and man pages the build makes; bring them up to date.
cmake --build "$windows_build" -j"${JOBS:-$(nproc)}" >/dev/null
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
  "$top_dir/splashcheck.exe"
  "$top_dir/README.html"
  "$top_dir/user-guide.html"
  "$top_dir/LICENSE.txt"
)
programs=(splashlaunch splashcheck)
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
echo "  files are as expected ($(wc -l <<<"$listed") files)"

unpacked=$work/zip/unpacked
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$unpacked"
top_unpacked=$unpacked/$top_dir

# LICENSE.txt: the licence, every line ended with CR LF for Notepad.
python3 - "$top_unpacked/LICENSE.txt" LICENSE <<'PY' || fail "LICENSE.txt is not LICENSE with Windows line ends"
import sys
got, licence = (open(p, "rb").read() for p in sys.argv[1:3])
assert got.count(b"\n") == got.count(b"\r\n") > 0, "a line end is not CR LF"
assert got.replace(b"\r\n", b"\n") == licence, "the text differs from LICENSE"
PY
echo "  LICENSE.txt is the licence, with CR LF line ends"

python3 tests/packaging/check_links.py "$top_unpacked" README.html user-guide.html ||
  fail "links in the zip's documents do not resolve"
# Windows authors are told how to check their folder on Windows.
grep -q 'id="making-a-launcher-on-windows"' "$top_unpacked/user-guide.html" ||
  fail "user-guide.html has no section \"Making a launcher on Windows\""
grep -q 'splashcheck.exe' "$top_unpacked/README.html" ||
  fail "README.html does not name splashcheck.exe"

# Each program is a Windows program and carries its version resource, from
# the one version and the licence's copyright holder.
for program in "${programs[@]}"; do
  exe=$top_unpacked/$program.exe
  [ "$(head -c 2 "$exe")" = MZ ] || fail "$program.exe in the zip is not a Windows program"
  size=$(stat -c %s "$exe")
  # The launcher is one small file to copy beside a settings folder: it
  # stays under 1 MiB. The checker stays on the author's machine.
  if [ "$program" = splashlaunch ]; then
    [ "$size" -lt 1048576 ] || fail "$program.exe is $size bytes, not under 1 MiB"
  fi
  echo "  $program.exe, $size bytes, version resource:"
  # Debian's own interpreter, which has Debian's python3-pefile.
  /usr/bin/python3 tests/packaging/version_resource.py "$exe" "$program.exe" "$version" \
    "The splashlaunch authors" || fail "$program.exe's version resource is incomplete"
done

# The unpacked splashcheck.exe runs, and passes every example of the zip as
# their authors would check them, from the launcher's folder (under Wine,
# when it is installed).
if command -v wine >/dev/null; then
  wine_run=$top/cmake/wine-run.sh
  # A prefix of this run's own: these runs have no display, and a Wine
  # desktop started without one would leave the windows of a test sharing
  # the prefix unseen.
  export WINEPREFIX=$work/wine
  trap 'WINEPREFIX="$work/wine" wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
  check=$top_unpacked/splashcheck.exe
  got=$("$wine_run" "$check" --version </dev/null 2>/dev/null | tr -d '\r')
  [ "$got" = "splashcheck $version" ] ||
    fail "splashcheck.exe --version says \"$got\", not \"splashcheck $version\""
  echo "  the unpacked splashcheck.exe runs under Wine: $got"
  check_examples "$top_unpacked/examples" .exe "$wine_run" "$check"
  echo "  every example in the zip passes splashcheck.exe (a missing association aside)"
else
  echo "  splashcheck.exe not run: Wine is not installed"
fi
