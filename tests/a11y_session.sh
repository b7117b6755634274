# Sourced by the tests that drive a window through the accessibility bus, as
# a screen reader does. in_a11y_session runs a command in a D-Bus session of
# its own, where the first client's request starts the accessibility bus (and
# that bus its registry), with Qt's bridge to it on; both buses end with the
# command. The X server is the caller's (tests/xvfb_session.sh, with "keep":
# the bus's tools open and close the display, which would end an Xvfb that
# ends with its last client).
a11y_launcher=/usr/libexec/at-spi-bus-launcher

# Prints what is missing for such a session, and returns 1, if anything is.
a11y_missing() {
  command -v dbus-run-session >/dev/null || { echo "dbus-run-session is not installed"; return 1; }
  [ -x "$a11y_launcher" ] || { echo "$a11y_launcher (at-spi2-core) is not installed"; return 1; }
  return 0
}

# The buses' own messages go to $work/dbus.log, the command's to the caller's
# standard error.
in_a11y_session() {
  dbus-run-session -- sh -c 'exec "$@" 2>&3' _ env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" 3>&2 2>>"$work/dbus.log"
}
