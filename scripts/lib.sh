# Shared by scripts/test and scripts/run.
# shellcheck shell=bash

repo_root() { cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd; }

# Installs the Debian packages of scripts/debian-packages.txt that are not installed yet.
install_packages() {
  local list="$1/scripts/debian-packages.txt" missing=() pkg
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$list"
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# How many jobs a build runs at once: every core, or MIRAVELT_JOBS on a machine that is shared.
build_jobs() { echo "${MIRAVELT_JOBS:-$(nproc)}"; }

# configure_and_build SOURCE BUILD_DIR [cmake args...]
configure_and_build() {
  local src="$1" dir="$2"; shift 2
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j "$(build_jobs)"
}

# Starts a private PulseAudio whose one null sink is the room: the application plays into
# it (the default sink), `paplay` can play a voice into it, and the application's
# microphone (the default source) is its monitor, so a recording hears both. Sets PULSE_PID.
start_pulseaudio() {
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR="$(mktemp -d /tmp/miravelt-runtime-XXXXXX)"
  chmod 700 "$XDG_RUNTIME_DIR"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
    --load="module-native-protocol-unix" \
    --load="module-null-sink sink_name=miravelt_room sink_properties=device.description=Room" \
    >"$XDG_RUNTIME_DIR/pulseaudio.log" 2>&1 &
  PULSE_PID=$!
  local i
  for i in $(seq 1 50); do
    if pactl info >/dev/null 2>&1; then
      pactl set-default-sink miravelt_room
      # A monitor is not taken for a microphone: the microphone is the monitor remapped.
      pactl load-module module-remap-source master=miravelt_room.monitor source_name=miravelt_microphone \
        source_properties=device.description=Microphone >/dev/null
      pactl set-default-source miravelt_microphone
      return 0
    fi
    sleep 0.1
  done
  echo "warning: PulseAudio did not start; sound tests run without devices" >&2
}

stop_pulseaudio() {
  if [[ -n "${PULSE_PID:-}" ]]; then
    kill "$PULSE_PID" 2>/dev/null || true
    wait "$PULSE_PID" 2>/dev/null || true
    PULSE_PID=""
  fi
  [[ -n "${XDG_RUNTIME_DIR:-}" && "$XDG_RUNTIME_DIR" == /tmp/miravelt-runtime-* ]] && rm -rf "$XDG_RUNTIME_DIR"
}

# install_sms_stand_in BIN_DIR RECORD: a kdeconnect-cli for demo runs, to be put first on PATH.
# It reports one paired phone and writes each text message it is handed to RECORD instead of
# sending it, so a demo's SMS reaches no real phone and works on a machine without one.
install_sms_stand_in() {
  local bin="$1" record="$2"
  mkdir -p "$bin"
  cat >"$bin/kdeconnect-cli" <<EOF
#!/bin/sh
if [ "\$1" = --list-available ]; then echo demo_phone; exit 0; fi
to="" body=""
while [ \$# -gt 0 ]; do
  case "\$1" in
    --send-sms) body="\$2"; shift 2 ;;
    --destination) to="\$2"; shift 2 ;;
    *) shift ;;
  esac
done
printf 'to %s:\n%s\n' "\$to" "\$body" >"$record"
EOF
  chmod +x "$bin/kdeconnect-cli"
}

# install_mail_stand_in BIN_DIR RECORD: an xdg-email for demo runs, to be put first on PATH.
# It writes the mail it is handed (the subject, then the body) to RECORD instead of opening a
# mail program.
install_mail_stand_in() {
  local bin="$1" record="$2"
  mkdir -p "$bin"
  cat >"$bin/xdg-email" <<EOF
#!/bin/sh
subject="" body=""
while [ \$# -gt 0 ]; do
  case "\$1" in
    --subject) subject="\$2"; shift 2 ;;
    --body) body="\$2"; shift 2 ;;
    *) shift ;;
  esac
done
printf 'subject: %s\n%s\n' "\$subject" "\$body" >"$record"
EOF
  chmod +x "$bin/xdg-email"
}
