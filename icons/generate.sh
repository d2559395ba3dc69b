#!/usr/bin/env bash
# Renders the application icons from icon.svg: the 512 px PNG, the 32 px window icon and the
# multi-size ICO. Needs rsvg-convert (librsvg2-bin) and ImageMagick; the results are committed.
set -euo pipefail
cd "$(dirname "$0")"
render() { rsvg-convert --width "$1" --height "$1" --format png --output "$2" icon.svg; }

render 512 icon.png
render 32 32x32.png
sizes=(32 16 24 48 64 256)
pieces=()
for size in "${sizes[@]}"; do
  render "$size" "/tmp/rx20-icon-$size.png"
  pieces+=("/tmp/rx20-icon-$size.png")
done
/usr/bin/convert "${pieces[@]}" -define icon:format=png icon.ico
rm -f "${pieces[@]}"
