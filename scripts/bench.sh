#!/usr/bin/env bash
# Builds and runs one benchmark in its own throw-away Wine sandbox:
#   scripts/bench.sh walk      -> build/bench-bin/walk_bench.exe
#   scripts/bench.sh remove    -> build/bench-bin/remove_bench.exe
#   scripts/bench.sh registry  -> build/bench-bin/registry_bench.exe
#   scripts/bench.sh junk      -> junk scan beside a bare walk, result model, memory
#   scripts/bench.sh duplicates -> name-and-size duplicate scan beside a bare walk
#   scripts/bench.sh shred     -> SecureDeleteFile beside "shred -n 7 -u", 256 MiB
#                                 each, three rounds taking turns
#   scripts/bench.sh split -> split and combine of a 1 GiB file beside
#                                 "split -b" and "cat", three rounds taking turns
#   scripts/bench.sh zip   -> backup of a generated 200 MB mixed tree at level 6
#                                 beside "zip -6 -r", three rounds taking turns
#   scripts/bench.sh backup-many -> backup of 160,000 small files in 800 folders
#                                 at level 6 beside "zip -r -6", three rounds
#                                 taking turns, and the longest pause of the window;
#                                 then Cancel 2 s into a backup of 40,000 of them
#                                 and 2 s into its writing: how soon the job ends
#   scripts/bench.sh starts [KIND...] -> the real program's long jobs started by a
#                                 click through the system's input (backup and
#                                 restore of 40,000 files, local and FTP, Pack of
#                                 20,000 findings, split and combine of a 2 GB
#                                 file, shred of 1.5 GB): per kind the time to the work window,
#                                 the longest pause of the window and how soon
#                                 Cancel ends the job (goals 1,000 ms, 0.25 s,
#                                 1,000 ms)
#   scripts/bench.sh recovery -> the recovery page of the real program opened on a
#                                 store of 100,000 files and rows: the time to its
#                                 rows shown beside a bare walk of the stored files,
#                                 and the longest pause of the window
# Generated bench data (C:\kvbench inside the sandbox) is kept in
# BUILD-bench-data between runs, so it is made only once; it lies beside the
# build folder, not in it, since the tests see the build folder as drive D:
# and the file scans walk every fixed drive.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
name=${1:?usage: scripts/bench.sh NAME (for example: walk)}
shift
target=${name//-/_}_bench
scripts/build.sh --target "$target" >/dev/null
BUILD=${KVN_BUILD_DIR:-build}
DATA=${BUILD%/}-bench-data
exe=$BUILD/bench-bin/$target.exe
[ -f "$exe" ] || { echo "no benchmark $exe" >&2; exit 2; }

sandbox=$BUILD/bench-sandbox
trap 'scripts/sandbox.sh down "$sandbox"' EXIT
scripts/sandbox.sh up "$sandbox" "$BUILD"
# Older trees lay inside the build folder.
[ -d "$BUILD/bench-data" ] && [ ! -e "$DATA" ] && mv "$BUILD/bench-data" "$DATA"
mkdir -p "$DATA/kvbench"
ln -sfn "$(cd "$DATA/kvbench" && pwd)" "$sandbox/prefix/drive_c/kvbench"
run() { KVN_SANDBOX=$sandbox scripts/wine-run.sh "$BUILD" "$exe" "$@"; }

bs= bc= bhs= bhc= bo= bh= best_host= best_ours=
ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
min() { awk -v a="${1:-1e18}" -v b="$2" 'BEGIN{print (b<a)?b:a}'; }
ratio() { # label ours host
  awk -v l="$1" -v o="$2" -v h="$3" 'BEGIN{ r = o / h
    printf "%s: ours %.1f ms, host %.1f ms, ratio %.2fx (target at most 1.1x): %s\n", l, o, h, r, (r <= 1.1) ? "met" : "NOT met" }'
}

case $name in
split)
  # The same 1 GiB file through our splitter and joiner and through the
  # host's split and cat, in 100 MiB volumes; the best round of each counts.
  data=$DATA/kvbench/split
  big=$data/big.bin
  vol=$((100 * 1024 * 1024))
  mkdir -p "$data"
  if [ "$(stat -c %s "$big" 2>/dev/null || echo 0)" != 1073741824 ]; then
    head -c 1073741824 /dev/urandom >"$big"
  fi
  for round in 1 2 3; do
    rm -rf "$data/out" "$data/host" "$data/joined.bin" "$data/host-joined.bin"
    mkdir -p "$data/out" "$data/host"
    sync
    line=$(run 'C:\kvbench\split\big.bin' 'C:\kvbench\split\out' 'C:\kvbench\split\joined.bin' "$vol")
    s_ms=$(sed -n 's/^split \([0-9.]*\) ms.*/\1/p' <<<"$line")
    c_ms=$(sed -n 's/.*combine \([0-9.]*\) ms.*/\1/p' <<<"$line")
    [ -n "$s_ms" ] && [ -n "$c_ms" ] || { echo "split_bench failed: $line" >&2; exit 1; }
    cmp -s "$big" "$data/joined.bin" || { echo "the joined file differs" >&2; exit 1; }
    sync
    start=$(date +%s%N); split -b "$vol" "$big" "$data/host/big.bin."; hs_ms=$(ms_since "$start")
    start=$(date +%s%N); cat "$data/host/big.bin."* >"$data/host-joined.bin"; hc_ms=$(ms_since "$start")
    echo "round $round: $line; split -b $hs_ms ms, cat $hc_ms ms"
    bs=$(min "$bs" "$s_ms"); bc=$(min "$bc" "$c_ms"); bhs=$(min "$bhs" "$hs_ms"); bhc=$(min "$bhc" "$hc_ms")
  done
  rm -rf "$data/out" "$data/host" "$data/joined.bin" "$data/host-joined.bin"
  ratio "split (beside split -b)" "$bs" "$bhs"
  ratio "combine (beside cat)" "$bc" "$bhc"
  exit
  ;;
zip)
  # A 200 MB tree of text, random bytes and many small files, made once.
  root=$DATA/kvbench
  tree=$root/ziptree
  if [ ! -f "$root/ziptree.done" ]; then
    rm -rf "$tree"
    /usr/bin/python3 - "$tree" <<'PY'
import os, random, sys
root = sys.argv[1]
rnd = random.Random(2024)
words = ["".join(rnd.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rnd.randint(2, 9))) for _ in range(4000)]
def text(n):
    out, size = [], 0
    while size < n:
        line = " ".join(rnd.choices(words, k=rnd.randint(4, 14))) + "\n"
        out.append(line); size += len(line)
    return "".join(out)[:n].encode()
def put(rel, data):
    p = os.path.join(root, rel); os.makedirs(os.path.dirname(p), exist_ok=True)
    open(p, "wb").write(data)
for i in range(4): put(f"big/log{i}.txt", text(10 << 20))
for i in range(40): put(f"docs/d{i // 10}/doc{i}.txt", text(2 << 20))
for i in range(20): put(f"media/m{i}.bin", os.urandom(2 << 20))
for i in range(2000):
    put(f"small/s{i // 100}/f{i}." + ("txt" if i % 2 else "dat"), text(20000) if i % 2 else os.urandom(20000))
PY
    touch "$root/ziptree.done"
  fi
  for round in 1 2 3; do
    rm -f "$root/ours.zip" "$root/host.zip"
    sync
    line=$(run 'C:\kvbench\ziptree' 'C:\kvbench\ours.zip' 6)
    o_ms=$(sed -n 's/^backup \([0-9.]*\) ms.*/\1/p' <<<"$line")
    o_bytes=$(sed -n 's/.* ms, \([0-9]*\) bytes.*/\1/p' <<<"$line")
    [ -n "$o_ms" ] || { echo "zip_bench failed: $line" >&2; exit 1; }
    sync
    start=$(date +%s%N); (cd "$root" && zip -6 -r -q host.zip ziptree); h_ms=$(ms_since "$start")
    h_bytes=$(stat -c %s "$root/host.zip")
    echo "round $round: $line; zip -6 -r $h_ms ms, $h_bytes bytes"
    bo=$(min "$bo" "$o_ms"); bh=$(min "$bh" "$h_ms")
  done
  rm -f "$root/ours.zip" "$root/host.zip"
  ratio "backup at level 6 (beside zip -6 -r)" "$bo" "$bh"
  awk -v o="$o_bytes" -v h="$h_bytes" 'BEGIN{ d = (o - h) * 100 / h
    printf "archive size: ours %d bytes, zip %d bytes, %+.2f%% (target within 2%%): %s\n", o, h, d, (d <= 2 && d >= -2) ? "met" : "NOT met" }'
  exit
  ;;
backup-many)
  # 160,000 small files (100 to 2,000 bytes of text) in 20 x 40 folders, made once.
  root=$DATA/kvbench
  tree=$root/manytree
  if [ ! -f "$root/manytree.done" ]; then
    rm -rf "$tree"
    /usr/bin/python3 - "$tree" <<'PY'
import os, random, sys
root = sys.argv[1]
rnd = random.Random(160000)
words = ["".join(rnd.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rnd.randint(2, 9))) for _ in range(3000)]
for top in range(20):
    for sub in range(40):
        folder = os.path.join(root, f"t{top:02d}", f"s{sub:02d}")
        os.makedirs(folder)
        for i in range(200):
            n = rnd.randint(100, 2000)
            text = " ".join(rnd.choices(words, k=n // 5 + 1))[:n]
            with open(os.path.join(folder, f"f{i:03d}.txt"), "w") as f:
                f.write(text)
PY
    touch "$root/manytree.done"
  fi
  worst=
  for round in 1 2 3; do
    rm -f "$root/ours-many.zip" "$root/host-many.zip"
    sync
    out=$(run 'C:\kvbench\manytree' 'C:\kvbench\ours-many.zip' 6)
    line=$(grep '^backup' <<<"$out" || true)
    cline=$(grep '^cancel ' <<<"$out" | tr '\n' ' ' || true)
    c_s=$(grep '^cancel ' <<<"$out" | sed -n 's/.*answered in \([0-9.]*\) s.*/\1/p' | sort -g | tail -1)
    cp_s=$(grep '^cancel ' <<<"$out" | sed -n 's/.*longest pause after it \([0-9.]*\) s.*/\1/p' | sort -g | tail -1)
    [ -n "$c_s" ] && [ -n "$cp_s" ] || { echo "backup_many_bench failed: $out" >&2; exit 1; }
    o_ms=$(sed -n 's/^backup \([0-9.]*\) ms.*/\1/p' <<<"$line")
    p_ms=$(sed -n 's/.*longest pause \([0-9.]*\) ms.*/\1/p' <<<"$line")
    [ -n "$o_ms" ] && [ -n "$p_ms" ] || { echo "backup_many_bench failed: $line" >&2; exit 1; }
    sync
    start=$(date +%s%N); (cd "$root" && zip -r -6 -q host-many.zip manytree); h_ms=$(ms_since "$start")
    echo "round $round: $line; zip -r -6 $h_ms ms; $cline"
    cworst=$(awk -v a="${cworst:-0}" -v b="$c_s" 'BEGIN{print (b>a)?b:a}')
    cpworst=$(awk -v a="${cpworst:-0}" -v b="$cp_s" 'BEGIN{print (b>a)?b:a}')
    bo=$(min "$bo" "$o_ms"); bh=$(min "$bh" "$h_ms")
    worst=$(awk -v a="${worst:-0}" -v b="$p_ms" 'BEGIN{print (b>a)?b:a}')
  done
  rm -f "$root/ours-many.zip" "$root/host-many.zip" "$root/ours-many.zip.cancelled.zip"
  awk -v o="$bo" -v h="$bh" 'BEGIN{ r = o / h
    printf "backup of 160,000 files (beside zip -r -6): ours %.1f ms, host %.1f ms, ratio %.2fx (target at most 1.5x): %s\n", o, h, r, (r <= 1.5) ? "met" : "NOT met" }'
  awk -v p="$worst" 'BEGIN{
    printf "longest time the window did not answer: %.3f s (target under 0.25 s): %s\n", p / 1000, (p < 250) ? "met" : "NOT met" }'
  awk -v c="$cworst" -v p="$cpworst" 'BEGIN{
    printf "Cancel 2 s into a backup of 40,000 of the files, and 2 s into its writing: answered in %.2f s (target under 1 s): %s; longest pause after it %.3f s (target under 0.25 s): %s\n",
      c, (c < 1) ? "met" : "NOT met", p, (p < 0.25) ? "met" : "NOT met" }'
  exit
  ;;
recovery)
  # 100,000 small stored files under the store folder of C:, made once; the
  # benchmark writes their rows anew at every run.
  store=$DATA/kvbench/recovery-store
  if [ ! -f "$DATA/kvbench/recovery-store.done" ]; then
    rm -rf "$store"
    /usr/bin/python3 - "$store" <<'PY'
import os, sys
root = sys.argv[1]
os.makedirs(root)
for i in range(100000):
    with open(os.path.join(root, str(1000000 + i)), "wb") as f:
        f.write(b"stored %d\n" % i)
PY
    touch "$DATA/kvbench/recovery-store.done"
  fi
  ln -sfn "$(cd "$store" && pwd)" "$sandbox/prefix/drive_c/System Keelhaven Recycled"
  run "$@"
  exit
  ;;
starts)
  # 40,000 small files in 40 folders, 20,000 old files, a 2 GB file of random
  # bytes and a small
  # earlier archive, made once; the benchmark makes the split set from the
  # big file at its first run and keeps it.
  root=$DATA/kvbench/starts
  mkdir -p "$root"
  if [ ! -f "$root/data.done" ]; then
    avail=$(df -Pk "$root" | awk 'NR==2{print $4}')
    [ "$avail" -gt $((9 * 1024 * 1024)) ] || { echo "less than 9 GB free for the bench data" >&2; exit 2; }
    rm -rf "$root/tree" "$root/junk"
    /usr/bin/python3 - "$root" <<'PY'
import os, sys, zipfile
root = sys.argv[1]
for d in range(40):
    folder = os.path.join(root, "tree", f"d{d:02d}")
    os.makedirs(folder)
    for i in range(1000):
        with open(os.path.join(folder, f"f{i:04d}.txt"), "w") as f:
            f.write(f"file {d} {i}\n" * (10 + i % 50))
os.makedirs(os.path.join(root, "junk"))
for i in range(20000):
    with open(os.path.join(root, "junk", f"j{i:05d}.tmp"), "w") as f:
        f.write("junk %d\n" % i)
    os.utime(f.name, (978350400, 978350400))   # 2001: old files
with zipfile.ZipFile(os.path.join(root, "earlier.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("earlier/notes.txt", "an archive made before\n" * 100)
PY
    [ "$(stat -c %s "$root/big.bin" 2>/dev/null || echo 0)" = $((2 << 30)) ] ||
      head -c $((2 << 30)) /dev/urandom >"$root/big.bin"
    touch "$root/data.done"
  fi
  # The FTP kinds send to the tests' loopback server (port in BUILD/bench-ftp/port).
  tests/support/ftp-server.sh start "$BUILD/bench-ftp"
  trap 'tests/support/ftp-server.sh stop "$BUILD/bench-ftp"; rm -rf "$BUILD/bench-ftp"; scripts/sandbox.sh down "$sandbox"' EXIT
  run "$@"
  exit
  ;;
shred) ;;
*)
  run "$@"
  exit
  ;;
esac

# The host's shred on a file of the same size on the same disk, in turns with
# ours, so both see the same load; the best round of each counts.
host_file=$DATA/host-shred.bin

for round in 1 2 3; do
  dd if=/dev/zero of="$host_file" bs=1M count=256 status=none
  sync
  start=$(date +%s%N)
  shred -n 7 -u "$host_file"
  host_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  ours_ms=$(run --runs 1 | sed -n 's/.*best of 1 *\([0-9.]*\) ms.*/\1/p')
  [ -n "$ours_ms" ] || { echo "shred_bench failed" >&2; exit 1; }
  echo "round $round: SecureDeleteFile $ours_ms ms, shred -n 7 -u $host_ms ms"
  best_host=$(min "$best_host" "$host_ms")
  best_ours=$(min "$best_ours" "$ours_ms")
done
awk -v o="$best_ours" -v h="$best_host" 'BEGIN{
  r = o / h
  printf "best: SecureDeleteFile %.1f ms, shred -n 7 -u %.1f ms\n", o, h
  printf "ratio %.2fx (target at most 1.1x): %s\n", r, (r <= 1.1) ? "met" : "NOT met" }'
