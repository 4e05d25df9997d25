# Shared by the scripts that start the real program under Xvfb; sourced, not run.

# Installs Xvfb and xdotool when they are missing (the README's set-up installs them already).
need_x_tools() {
  local need=() p sudo=
  for p in xvfb xdotool "$@"; do dpkg -s $p >/dev/null 2>&1 || need+=($p); done
  [ ${#need[@]} -gt 0 ] || return 0
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get install -y -q "${need[@]}" >/dev/null ||
    { $sudo apt-get update -q >/dev/null && $sudo apt-get install -y -q "${need[@]}" >/dev/null; }
}

# Starts an X server of its own on the first free display from :150 and exports DISPLAY; its
# process id is left in xpid for the caller's cleanup.
# usage: start_xvfb WIDTHxHEIGHT
start_xvfb() {
  local n
  for n in $(seq 150 199); do [ -e /tmp/.X11-unix/X$n ] || { disp=:$n; break; }; done
  Xvfb $disp -screen 0 "$1"x24 -nolisten tcp >/dev/null 2>&1 &
  xpid=$!
  export DISPLAY=$disp
  sleep 1
}
