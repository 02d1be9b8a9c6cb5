#!/usr/bin/env bash
# Installs what is needed, builds the program (Release, into build/), prepares
# a demo working folder demo/ on first use and starts the program there.
#
# First run: demo/PCR.db3 is made by pcr-initdb with an administrator "admin".
# Its password and security answer come from PCR_ADMIN_PASSWORD and
# PCR_ADMIN_ANSWER, or are generated; they are printed once and kept in
# demo/ADMIN.txt (readable by you only), which later runs print again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
# Only what the demo runs: the program with its translations, templates and
# help, the database tools and the three simulators.
cmake --build build -j "$(nproc)" --target PCR pcr_translations pcr_templates pcr_help \
  pcr-initdb pcr-demo sim-4306a sim-1586a sim-bath

random_secret() {
  head -c 18 /dev/urandom | base64 | tr -d '/+='
}

sim_port=${PCR_DEMO_PORT:-5980}
mkdir -p demo
if [ ! -e demo/PCR.db3 ]; then
  password=${PCR_ADMIN_PASSWORD:-$(random_secret)}
  answer=${PCR_ADMIN_ANSWER:-$(random_secret)}
  PCR_ADMIN_PASSWORD=$password PCR_ADMIN_ANSWER=$answer \
    "$root/build/tools/pcr-initdb/pcr-initdb" --config demo/PCR.db3
  (
    umask 077
    printf 'name: admin\npassword: %s\nsecurity question: 初始用户\nanswer: %s\n' \
      "$password" "$answer" > demo/ADMIN.txt
  )
  chmod 600 demo/ADMIN.txt
  "$root/build/tools/pcr-demo/pcr-demo" --port "$sim_port" demo/PCR.db3
  echo "Demo database created. Log in with:"
else
  echo "Using the existing demo database. Log in with:"
fi
if [ -r demo/ADMIN.txt ]; then
  sed 's/^/  /' demo/ADMIN.txt
else
  echo "  (demo/ADMIN.txt is missing; use the account you made yourself)"
fi

# config.ini: pcr-initdb --config writes it for a new database; keep an existing one.
if [ ! -e demo/config.ini ]; then
  printf '[SystemSet]\nLanguage=中文\nTemperatureUnit=℃\nTemperatureAccuracy=2\nFormat=Excel\n' > demo/config.ini
fi
# The Bluetooth LE reference thermometer is played by a built-in fake, so the
# demo needs no Bluetooth hardware; Backend=qt (any other value) uses a real one.
# The fake sits in the simulated bath (FollowBath), so that it can serve as
# the standard of a probe calibration.
if ! grep -q '^\[Bluetooth\]' demo/config.ini; then
  printf '\n[Bluetooth]\nBackend=fake\nFollowBath=%s\n' "$root/demo/bath.state" >> demo/config.ini
fi

for qm in pcr_zh.qm pcr_en.qm; do
  if [ -e "build/$qm" ]; then
    cp "build/$qm" demo/
  fi
done
# The about box's 帮助 opens ./help.chm from the working folder.
cp build/PCR/help.chm demo/

# The acquisition-unit simulator stands in for the instrument: probes in a
# block that plays the demo's cycle files (pcr-demo prints them), ramping at
# 3 ℃/s. The channel set-up that starts a run's first phase starts the
# uniformity programme (95 ℃ / 60 ℃ / 72 ℃, one minute each, cycled), the one
# that starts its second phase the rate programme (60 ℃ / 95 ℃ / 60 ℃).
profile=$("$root/build/tools/pcr-demo/pcr-demo" --simulator-profile)
"$root/build/tools/sim-4306a/sim-4306a" --host 127.0.0.1 --port "$sim_port" \
  --profile "$profile" --start 25 --ramp 3 > demo/simulator.log 2>&1 &
sim_pid=$!

# The probe-calibration bench: a bath that follows its set point, and a Fluke
# 1586A and a second acquisition unit whose probes sit in that bath (each
# probe with an error of its own, so that a calibration has something to
# fit). PCR_WAIT_SCALE=0.05 starts the program in training mode, its bath
# waits and the bath twenty times faster, for a calibration of a few minutes;
# start again without the variable to leave it.
wait_scale=${PCR_WAIT_SCALE:-1}
bath_speed=$(awk -v s="$wait_scale" 'BEGIN { v = (s > 0 && s <= 1) ? 1 / s : 1; printf "%g", v }')
probe_unit_port=$((sim_port + 1))
reference_port=$((sim_port + 2))
"$root/build/tools/sim-bath/sim-bath" --pty --link "$root/demo/bath.tty" --state "$root/demo/bath.state" \
  --tau 60 --speed "$bath_speed" --noise 0.002 > demo/sim-bath.log 2>&1 &
bath_pid=$!
"$root/build/tools/sim-1586a/sim-1586a" --tcp "$reference_port" --follow-bath "$root/demo/bath.state" \
  --noise 0.002 > demo/sim-1586a.log 2>&1 &
reference_pid=$!
"$root/build/tools/sim-4306a/sim-4306a" --host 127.0.0.1 --port "$probe_unit_port" \
  --follow-bath "$root/demo/bath.state" --noise 0.002 --offset-spread 0.08 > demo/sim-4306a-probe.log 2>&1 &
probe_unit_pid=$!
trap 'kill "$sim_pid" "$bath_pid" "$reference_pid" "$probe_unit_pid" 2>/dev/null || true' EXIT

if ! grep -q '^\[TField\]' demo/config.ini; then
  cat >> demo/config.ini <<EOT

[TField]
Name=油槽
Mode=串口
IP=$root/demo/bath.tty
Port=9600

[TCriteria]
Name=Fluke 1586A
Mode=网络
IP=127.0.0.1
Port=$reference_port

[TCollection]
Name=4306A
Mode=网络
IP=127.0.0.1
Port=$probe_unit_port

[TStandardizer]
Delay=0
Index=0.05
Number=CH101
Mode=PT385-4W
R0=100
A4=0
B4=0
A=0
B=0
C=0
D=0

[TSet]
Temp1=20
Temp2=30
Temp3=40
Temp4=50

[SerialPorts]
Extra=$root/demo/bath.tty
EOT
fi

cat <<EOT

The demo records are ready: PCR instrument "演示PCR仪", measuring instrument
"演示采集单元" (the simulator on 127.0.0.1:$sim_port), probe file "演示探头组" (15
channels), cycle files "演示均匀度" and "演示升降温速率", placement map "演示布点图"
(3 x 5). On the toolbar choose 设备校准, pick them, tick the two calibration
kinds, set 采集间隔 to 1 s and 采集时长 to 5 minutes, and start: the simulated
block runs the uniformity programme from the start of the run. When the
button reads 继续, set 4 minutes and continue: the block runs the heating and
cooling programme. Under 数据导出 the run then gives all three reports.
For a probe calibration choose 探头校准: the bath, the reference and the
acquisition unit are set up for their simulators; pick 演示探头组 and 校准.
For the Bluetooth LE thermometer as standard choose "TAVRO 4309A" under 标准器,
press its 通讯 and pick "TAVRO 4309A（模拟）" (a built-in fake in the same bath).
EOT

if [ "$(awk -v s="$wait_scale" 'BEGIN { print (s > 0 && s < 1) ? 1 : 0 }')" = 1 ]; then
  echo
  echo "Training mode (PCR_WAIT_SCALE=$wait_scale): its titles and records say so."
  echo "To leave it, start again without PCR_WAIT_SCALE."
fi

cd demo
../build/PCR/PCR
