#!/usr/bin/env bash
# Fails on an #include that reaches up the floors, across peers, or (in src/ above platform) an <...>
# header that is not standard C++:
#   platform < app < {records, gfx, audio} < {gamedata, ui} < scene < play < frontend < shell
# Inside play its folders stand in the same way (each is a library of its own, whose calls the link
# checks of src/play/CMakeLists.txt keep in this order too):
#   world < flow < objects < stage
# A test in tests/X may include floors up to X (tests/threads: up to scene) and tests/support; the test
# world (tests/support/test_world.h) includes the state header of each floor its binary links.
set -euo pipefail
cd "$(dirname "$0")/.."
grep -rnE '^[[:space:]]*#[[:space:]]*include' src tests --include='*.h' --include='*.cpp' | awk '
BEGIN { n = split("platform:0 app:1 records:2 gfx:2 audio:2 gamedata:3 ui:3 scene:4 play:5 frontend:6 shell:7 threads:4 support:1", kv, " ")
        for (i = 1; i <= n; i++) { split(kv[i], p, ":"); rank[p[1]] = p[2] }
        n = split("world:1 flow:2 objects:3 stage:4", kv, " ")
        for (i = 1; i <= n; i++) { split(kv[i], p, ":"); inner[p[1]] = p[2] } }
{ split($0, a, ":"); file = a[1]; line = a[2]; split(file, d, "/"); own = d[2]
  if (!(own in rank) || file == "tests/support/test_world.h") next
  if (match($0, /#[[:space:]]*include[[:space:]]*<[^>]*>/)) {
    hdr = substr($0, RSTART, RLENGTH); sub(/.*</, "<", hdr)
    if (d[1] == "src" && own != "platform" && hdr !~ /^<[a-z_]+>$/) {
      printf "%s:%s: %s includes %s, which only platform may use\n", file, line, own, hdr; bad = 1 }
    next }
  if (d[1] == "src" && own == "play" && match($0, /"play\/[a-z_\/]+\.h"/)) {
    hdr = substr($0, RSTART + 1, RLENGTH - 2)
    from = split(file, f, "/") > 3 ? f[3] : "top"; to = split(hdr, h, "/") > 2 ? h[2] : "top"
    if (inner[to] > inner[from])
      { printf "%s:%s: play/%s includes %s (%s is not below %s inside play)\n", file, line, from, hdr, to, from; bad = 1 }
    next }
  if (!match($0, /"(\.\.\/)?[a-z_]+\//)) next
  to = substr($0, RSTART + 1, RLENGTH - 2); sub(/^\.\.\//, "", to)
  if (!(to in rank) || to == own || (to == "support" && d[1] == "tests")) next
  if (rank[to] > rank[own] || (rank[to] == rank[own] && !(d[1] == "tests" && own == "threads")))
    { printf "%s:%s: %s includes %s (%s is not below %s)\n", file, line, own, to, to, own; bad = 1 } }
END { exit bad }'
echo "layers: ok"
