#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks what it holds and that the
# programs in it run: check_package.sh BUILD_DIR
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack did not build the package"; }
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no .deb was made"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/vorlane ./usr/bin/vorlane-analyze \
            ./usr/share/applications/vorlane.desktop \
            ./usr/share/icons/hicolor/scalable/apps/vorlane.svg \
            ./usr/share/mime/packages/vorlane-gal.xml \
            ./usr/share/vorlane/samples/PS200K.GAL ./usr/share/vorlane/samples/README.md \
            ./usr/share/vorlane/samples/series/COIL3000K.GAL \
            ./usr/share/man/man1/vorlane.1 ./usr/share/man/man1/vorlane-analyze.1 \
            ./usr/share/doc/Vorlane/README.md ./usr/share/doc/Vorlane/docs/batch-reference.md \
            ./usr/share/doc/Vorlane/docs/window.md ./usr/share/doc/Vorlane/docs/main-window.png; do
  grep -q " $path\$" <<<"$contents" || fail "$path is not in the package"
done
if grep -q "_CPack_Packages\|/tests/\|\.a\$" <<<"$contents"; then fail "build leftovers in the package"; fi

[ "$(dpkg-deb -f "$deb" Package)" = vorlane ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

dpkg-deb -x "$deb" "$work/root"
desktop=$work/root/usr/share/applications/vorlane.desktop
grep -q '^Exec=vorlane %f$' "$desktop" || fail "desktop entry Exec line"
grep -q '^Icon=vorlane$' "$desktop" || fail "desktop entry Icon line"
grep -q '<svg' "$work/root/usr/share/icons/hicolor/scalable/apps/vorlane.svg" || fail "icon is not SVG"

# The installed programs run from the package's own files.
"$work/root/usr/bin/vorlane-analyze" "$work/root/usr/share/vorlane/samples/PS200K.GAL" --dndc 0.110 \
  > "$work/analyze.txt" || fail "vorlane-analyze did not run"
grep -q '^Mw = ' "$work/analyze.txt" || fail "vorlane-analyze gave no Mw"
# The tool loads no Qt, but writes a report through its module from where the package puts it.
if ldd "$work/root/usr/bin/vorlane-analyze" | grep -qi 'libQt'; then
  fail "vorlane-analyze links a Qt library"
fi
grep -Eq " ./usr/lib/(.*/)?vorlane/vorlane-report.so$" <<<"$contents" || fail "the report module is not in the package"
"$work/root/usr/bin/vorlane-analyze" "$work/root/usr/share/vorlane/samples/PS200K.GAL" --dndc 0.110 \
  --report "$work/report.pdf" > /dev/null || fail "vorlane-analyze --report did not run"
[ "$(head -c 5 "$work/report.pdf")" = "%PDF-" ] || fail "vorlane-analyze --report wrote no PDF"
QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/vorlane" --help > "$work/help.txt" 2>&1 ||
  fail "vorlane --help did not run"
grep -q 'file' "$work/help.txt" || fail "vorlane --help does not mention the file argument"
grep -q '\.vsession' "$work/help.txt" || fail "vorlane --help does not say a session opens too"
for page in vorlane vorlane-analyze; do
  grep -q '^\.TH ' "$work/root/usr/share/man/man1/$page.1" || fail "$page.1 is not a man page"
done
# The Python module, where it is built, imports from the package's path and analyses a sample
# as the tool in the package does.
if grep -q '^VORLANE_BUILD_PYTHON:BOOL=ON$' "$build_dir/CMakeCache.txt"; then
  for path in ./usr/lib/python3/dist-packages/vorlane/__init__.py \
              ./usr/lib/python3/dist-packages/vorlane/__init__.pyi; do
    grep -q " $path\$" <<<"$contents" || fail "$path is not in the package"
  done
  grep -Eq " ./usr/lib/python3/dist-packages/vorlane/_vorlane\..*\.so$" <<<"$contents" ||
    fail "the Python module's compiled part is not in the package"
  sample="$work/root/usr/share/vorlane/samples/PS200K.GAL"
  "$work/root/usr/bin/vorlane-analyze" "$sample" --dndc 0.110 --json > "$work/tool.json" ||
    fail "vorlane-analyze --json did not run"
  PYTHONPATH="$work/root/usr/lib/python3/dist-packages" /usr/bin/python3 -c "
import json, sys, vorlane
assert vorlane.__file__.startswith('$work/root/'), vorlane.__file__
got = vorlane.analyse(sys.argv[1], dndc=0.110).to_dict()
assert got == json.load(open(sys.argv[2])), 'to_dict() is not the tool object'
" "$sample" "$work/tool.json" || fail "the installed Python module does not import or analyse"
fi
# The version answers without a display.
version=$(sed -n 's/^project(Vorlane VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ "$("$work/root/usr/bin/vorlane-analyze" --version)" = "vorlane-analyze $version" ] ||
  fail "vorlane-analyze --version"
[ "$(env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$work/root/usr/bin/vorlane" --version)" = \
  "vorlane $version" ] || fail "vorlane --version without a display"
echo "package $(basename "$deb") holds $(wc -l <<<"$contents") entries; all checks passed"
