# Sourced by the real-window test scripts, beside private-display.sh: the pieces every run of a
# real client needs. Each function expects the caller's `work` folder and `pids` array (its
# cleanup ends what is listed there).

# start_devserver DEVSERVER: the dev server on a free port of 127.0.0.1, serving the repository's
# pages; sets `url` to its address. Its log is "$work/devserver.log".
start_devserver() {
  local devserver=$1
  "$devserver" --port 0 --root "$root/tools/devserver/www" >"$work/devserver.log" 2>&1 &
  pids+=($!)
  url=""
  for _ in $(seq 100); do
    url=$(sed -n 's/^{"listening":"\(.*\)"}$/\1/p' "$work/devserver.log" | head -n 1)
    [ -n "$url" ] && return 0
    sleep 0.05
  done
  echo "the dev server did not start" >&2
  cat "$work/devserver.log" >&2
  exit 1
}

# start_window_manager: openbox on the private display (keyboard focus for message boxes).
start_window_manager() {
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
}

# use_chinese_locale: Wine shows Chinese captions only under a Chinese locale; one is generated
# into the work folder when the system has its sources.
use_chinese_locale() {
  if localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8" >/dev/null 2>&1; then
    export LOCPATH="$work/locale" LANG=zh_CN.UTF-8
  fi
}
