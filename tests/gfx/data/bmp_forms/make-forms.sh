#!/usr/bin/env bash
# Writes the BMP forms of three small pictures with ImageMagick (an independent writer), for the BMP
# reader's tests: 13 x 7 pictures of 40, 16 and 2 colours (magenta among them), each saved in every
# form ImageMagick writes. Run it from this folder; the files it writes are committed.
set -euo pipefail
convert=${CONVERT:-/usr/bin/convert}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The pictures as plain PPM: colour (3x + 5y + xy) mod n of a fixed list.
python3 - "$work" <<'PY'
import random, sys
random.seed(5)
colours = [(255, 0, 255), (0, 0, 0), (255, 255, 255)] + [tuple(random.randrange(256) for _ in range(3)) for _ in range(37)]
for n in (40, 16, 2):
    with open(f"{sys.argv[1]}/c{n}.ppm", "w") as f:
        f.write("P3\n13 7\n255\n")
        for y in range(7):
            for x in range(13):
                f.write("%d %d %d\n" % colours[(x * 3 + y * 5 + x * y) % n])
PY

c40=$work/c40.ppm c16=$work/c16.ppm c2=$work/c2.ppm
"$convert" "$c40" -type palette -compress none BMP3:c40_p8.bmp           # 8 bits, 40-byte header
"$convert" "$c40" -type palette -compress RLE BMP3:c40_rle8.bmp          # 8-bit run lengths
"$convert" "$c40" -type palette BMP2:c40_os8.bmp                         # OS/2 12-byte header, 8 bits
"$convert" "$c40" -type palette -compress none BMP:c40_v5p8.bmp          # 124-byte header, 8 bits
"$convert" "$c40" -type truecolor BMP3:c40_t24.bmp                       # 24 bits
"$convert" "$c40" -type truecolor BMP2:c40_os24.bmp                      # OS/2 header, 24 bits
"$convert" "$c40" -type truecolormatte -define bmp3:alpha=true BMP3:c40_t32.bmp  # 32 bits, no masks
"$convert" "$c40" -type truecolormatte BMP:c40_v5t32.bmp                 # 32 bits, masks in a 124-byte header
"$convert" "$c40" -define bmp:subtype=RGB565 BMP:c40_r565.bmp            # 16 bits 5-6-5
"$convert" "$c40" -define bmp:subtype=RGB555 BMP:c40_r555.bmp            # 16 bits 5-5-5
"$convert" "$c40" -type truecolormatte -define bmp:subtype=ARGB1555 BMP:c40_a1555.bmp
"$convert" "$c40" -type truecolormatte -define bmp:subtype=ARGB4444 BMP:c40_a4444.bmp
"$convert" "$c16" -type truecolor BMP3:c16_t24.bmp
"$convert" "$c16" -type palette -compress none BMP3:c16_p4.bmp           # 4 bits
"$convert" "$c16" -type palette BMP2:c16_os4.bmp                         # OS/2 header, 4 bits
"$convert" "$c2" -type truecolor BMP3:c2_t24.bmp
"$convert" "$c2" -type palette -compress none BMP3:c2_p1.bmp             # 1 bit
"$convert" "$c2" -type palette BMP2:c2_os1.bmp                           # OS/2 header, 1 bit
