#!/usr/bin/env bash
# Renders the art's SVG sources to the PNGs the game loads: tools/art/svg/<dir>/<name>.svg becomes
# assets/Resources/<dir>/<name>.png at the size the SVG declares. Needs rsvg-convert (Debian's
# librsvg2-bin); the same SVG and rsvg-convert give the same bytes on every run.
#   tools/art/render.sh                 every SVG
#   tools/art/render.sh FILE.svg...     just these (a designer's edit)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
svgdir="$here/svg"
command -v rsvg-convert >/dev/null || { echo "render.sh: rsvg-convert is missing (apt install librsvg2-bin)" >&2; exit 1; }

if [ $# -eq 0 ]; then
  mapfile -t files < <(cd "$svgdir" && find . -name '*.svg' | sed 's|^\./||' | LC_ALL=C sort)
else
  files=()
  for f in "$@"; do
    f="$(realpath "$f")"
    case "$f" in
      "$svgdir"/*.svg) files+=("${f#"$svgdir"/}") ;;
      *) echo "render.sh: $f is not an SVG under $svgdir" >&2; exit 1 ;;
    esac
  done
fi

render_one() {  # $1: path relative to the SVG folder
  local out="$2/assets/Resources/${1%.svg}.png"
  mkdir -p "$(dirname "$out")"
  rsvg-convert --format png --output "$out" "$3/$1"
}
export -f render_one
printf '%s\n' "${files[@]}" | xargs -P 6 -I{} bash -c 'render_one "$1" "$2" "$3"' _ {} "$root" "$svgdir"
echo "render.sh: ${#files[@]} sprites"
