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
cmake --build build -j "$(nproc)"

random_secret() {
  head -c 18 /dev/urandom | base64 | tr -d '/+='
}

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

for qm in pcr_zh.qm pcr_en.qm; do
  if [ -e "build/$qm" ]; then
    cp "build/$qm" demo/
  fi
done

cd demo
exec ../build/PCR/PCR
