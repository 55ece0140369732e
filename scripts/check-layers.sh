#!/usr/bin/env bash
# Prints the include graph between the folders of src/ and fails when an
# include reaches up a layer (core -> link -> report -> platform -> features), names no
# folder, climbs with "..", or when feature folders include each other in a
# cycle. The build refuses upward includes too; this says all of them at once.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files 'src/*.h' 'src/*.cpp' 'src/*.inc' |
    xargs grep -H '^#include "' |
    sed -E 's#^src/([^/]+)/[^:]*:\#include "([^"]*)".*#\1 \2#' |
    awk '
function rank(folder) {
    if (folder == "core") return 0
    if (folder == "link") return 1
    if (folder == "report") return 2
    if (folder == "platform" || folder == "cli") return 3
    return 4
}
{
    from = $1; target = $2
    if (target ~ /\.\./ || target !~ /\//) {
        print "bad include in " from "/: \"" target "\" (name the folder, no ..)"; bad = 1; next
    }
    split(target, parts, "/"); to = parts[1]
    if (from == to) next
    if (rank(to) > rank(from) || (from == "cli" && to == "platform")) {
        print "upward include: " from "/ -> " target; bad = 1
    }
    count[from SUBSEP to]++
    folders[from]; folders[to]
}
END {
    print "Includes between folders (count):"
    for (key in count) {
        split(key, pair, SUBSEP)
        printf "  %-12s -> %-12s %d\n", pair[1], pair[2], count[key] | "sort"
    }
    close("sort")
    # Transitive closure over the feature folders: a folder that reaches
    # itself is in a cycle.
    for (a in folders) for (b in folders)
        reach[a, b] = ((a SUBSEP b) in count) && rank(a) == 4 && rank(b) == 4
    for (k in folders) for (a in folders) for (b in folders)
        if (reach[a, k] && reach[k, b]) reach[a, b] = 1
    for (a in folders) if (reach[a, a]) { cyclic = cyclic " " a; bad = 1 }
    if (cyclic != "") print "feature folders in an include cycle:" cyclic
    exit bad
}'
echo "layers: no upward include, no cycle between feature folders"
