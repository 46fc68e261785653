#!/usr/bin/env bash
# Writes every recording shipped under resources/wave/: the spoken digits of the
# amount fields, the preset alarm sounds and the spoken time (VoiceTime/).
# Needs espeak-ng (Mandarin voice) and sox; only for regenerating the files,
# which are kept in the repository.
#   tools/make-recordings.sh [OUTPUT_FOLDER]     (default: resources/wave)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/resources/wave}
for tool in espeak-ng sox; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install espeak-ng sox)" >&2; exit 1; }
done
mkdir -p "$out/VoiceTime"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Mono, 16 kHz, 16-bit.
format=(-r 16000 -c 1 -b 16)

# speak FILE TEXT: Mandarin speech, silence trimmed at both ends.
speak() {
  espeak-ng -v cmn -s 150 -w "$tmp/raw.wav" "$2"
  sox -R -D -v 0.8 "$tmp/raw.wav" "${format[@]}" "$1" \
    silence 1 0.01 1% reverse silence 1 0.01 1% reverse pad 0 0.05
}

# note FILE SECONDS FREQUENCY: a soft bell-like tone that dies away.
note() {
  sox -R -D -n "${format[@]}" "$1" synth "$2" sine "$3" sine "$(( $3 * 2 ))" remix 1,2 \
    fade q 0.01 "$2" "$(echo "$2 * 0.8" | bc -l)" vol 0.4
}

# tune FILE FREQ:SECONDS ...: notes one after the other.
tune() {
  local file=$1; shift
  local parts=() i=0
  for n in "$@"; do
    note "$tmp/n$i.wav" "${n#*:}" "${n%:*}"
    parts+=("$tmp/n$i.wav"); i=$((i + 1))
  done
  sox -R -D "${parts[@]}" "$file"
}

# The digit echo of amount fields.
digits=(零 一 二 三 四 五 六 七 八 九)
for d in 0 1 2 3 4 5 6 7 8 9; do
  speak "$out/$d.wav" "${digits[$d]}"
done
speak "$out/点.wav" "点"

# Preset alarm sounds.
tune "$out/Birthday.wav" 392:0.3 392:0.15 440:0.45 392:0.45 523:0.45 494:0.8
tune "$out/Cuckoo.wav" 659:0.35 523:0.6 659:0.35 523:0.8
tune "$out/DayRemind.wav" 523:0.25 659:0.25 784:0.25 1047:0.7
tune "$out/DefaultAlarm.wav" 988:0.2 988:0.2 988:0.2 988:0.2 988:0.2 988:0.2
tune "$out/MailArrived.wav" 880:0.25 1319:0.6
tune "$out/Normal.wav" 784:0.9

# The spoken time.
v=$out/VoiceTime
speak "$v/TIMENOW.wav" "现在时间是"
speak "$v/AM0.wav" "凌晨"
speak "$v/AM1.wav" "上午"
speak "$v/PM.wav" "下午"
speak "$v/EM.wav" "晚上"
speak "$v/POINT.wav" "点"
speak "$v/MIN.wav" "分"
for d in 0 1 2 3 4 5 6 7 8 9; do
  speak "$v/T0$d.wav" "${digits[$d]}"
done
speak "$v/T10.wav" "十"
speak "$v/T11.wav" "十一"
speak "$v/T12.wav" "十二"
speak "$v/T20.wav" "二十"
speak "$v/T30.wav" "三十"
speak "$v/T40.wav" "四十"
speak "$v/T50.wav" "五十"
echo "recordings written to $out"
