#!/usr/bin/env bash
# Opens every window of Tallyhouse's command table one after another under a
# real window manager (openbox on Xvfb) and saves a screenshot of each, at
# 1280x800 and at 800x600, to look at by eye: every window wholly on screen,
# its caption readable. For developers; not run by the tests.
#
#   tools/window-screenshots.sh [build folder] [output folder]
#   tools/window-screenshots.sh --help-pages [build folder]
#
# With --help-pages it takes instead the pictures of the user's guide: one
# window of each area on a small sample book, at 1024x700, scaled down and
# written to resources/help/images/ (they are committed; keep them small).
#
#   tools/window-screenshots.sh --figures [build folder] [output folder]
#
# --figures: the gift searches and the balance holding large figures (a gift of
# 12,345,678.90, then 100,000 gifts) and a person's history after 回礼, shot by
# the ledger tests' FiguresScreenshot under the same window manager.
#
# Needs xvfb, openbox, imagemagick (import), xdotool and x11-utils (xprop), and
# for --help-pages the sqlcipher shell that fills the sample book:
#   apt-get install xvfb openbox imagemagick xdotool x11-utils sqlcipher
#
#   tools/window-screenshots.sh --loans [build folder] [output folder]
#
# --loans: the debt register's 还款明细 tab and the 贷款计算器, maximized, shot
# by the debts tests' LoanScreenshot under the same window manager.
set -euo pipefail
figures=0
if [ "${1:-}" = "--figures" ]; then figures=1; shift; fi
if [ "${1:-}" = "--loans" ]; then figures=2; shift; fi
top=$(cd "$(dirname "$0")/.." && pwd)
help_pages=0
if [ "${1:-}" = "--help-pages" ]; then
  help_pages=1
  shift
fi
build=${1:-$top/build}
out=${2:-$build/window-shots}
bin=$build/bin
for tool in Xvfb openbox import xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install xvfb openbox imagemagick xdotool x11-utils)" >&2; exit 1; }
done
mkdir -p "$out"

if [ "$figures" != 0 ]; then
  tests=ledger_tests; filter='FiguresScreenshot.*'
  if [ "$figures" = 2 ]; then tests=debts_tests; filter='LoanScreenshot.*'; fi
  # The test programs pick the offscreen platform themselves (a screen of
  # 800x800); -platform wins, so the shots show the real screen of each size.
  platform=(-platform xcb)
  [ -x "$bin/$tests" ] || { echo "build $tests first" >&2; exit 1; }
  for size in 1280x800 800x600; do
    display=":$((100 + $$ % 400))" # apart from other runs
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp &
    xvfb=$!
    sleep 1
    DISPLAY=$display openbox &
    wm=$!
    sleep 1
    DISPLAY=$display HB_SCREENSHOT_DIR=$out HB_PROGRAM_DIR=$bin QT_QPA_PLATFORM=xcb \
      "$bin/$tests" "${platform[@]}" --gtest_filter="$filter" || true
    kill "$wm" "$xvfb" 2>/dev/null || true
    wait "$wm" "$xvfb" 2>/dev/null || true
  done
  echo "screenshots in $out"
  exit 0
fi
[ -x "$bin/tallyhouse" ] && [ -x "$bin/numdeck" ] && [ -f "$bin/sysdb.template" ] || { echo "build tallyhouse, numdeck and hb_initial_db first" >&2; exit 1; }

# menu key, Down presses, name of the shot
commands=(
  "alt+s 0 N21-修改密码"
  "alt+s 1 N13-备份数据库"
  "alt+c 0 N2-收礼录入"
  "alt+c 1 N99-收礼录入卡片"
  "alt+c 2 N9-收礼查询"
  "alt+c 3 N3-送礼录入卡片"
  "alt+c 4 N98-送礼录入列表"
  "alt+c 5 N10-送礼查询"
  "alt+a 0 N37-收入录入列表"
  "alt+a 1 N100-收入录入卡片"
  "alt+a 2 N38-收入查询"
  "alt+a 3 N101-支出录入列表"
  "alt+a 4 N40-支出录入卡片"
  "alt+a 5 N41-支出查询"
  "alt+c 6 actGiftBalance-礼尚往来对账"
  "alt+a 6 actCharts-统计图表"
  "alt+b 0 N6-设置基础数据"
  "alt+b 1 N74-设置系统参数"
  "alt+b 2 N90-收支类别设置"
  "alt+b 3 N49-家庭人员设置"
  "alt+b 4 N89-往来人员设置"
  "alt+b 5 N16-设置默认输入法"
  "alt+b 6 N12-初始化系统"
  "alt+b 7 N46-升级数据库"
  "alt+t 1 N95-电话簿"
  "alt+t 4 N35-修改系统路径"
  "alt+z 0 N84-债权管理"
  "alt+z 1 N85-债务管理"
  "alt+h 0 N7-帮助"
  "alt+h 1 N8-关于"
)

shot() { # name
  sleep 1.2
  import -window root "$out/$1.png"
  # The caption the window manager shows for the active window.
  local id; id=$(xdotool getactivewindow 2>/dev/null || true)
  if [ -n "$id" ]; then
    printf '%s\t%s\t%s\n' "$1" "$(xprop -id "$id" _NET_WM_NAME | sed 's/^[^=]*= //')" \
      "$(xdotool getwindowgeometry "$id" | tr '\n' ' ')" >> "$out/captions.txt"
  fi
}

run_at() { # width height
  local w=$1 h=$2 display=:57 tag="$1x$2"
  local home; home=$(mktemp -d)
  cp "$bin/sysdb.template" "$home/sysdb.dll"
  Xvfb "$display" -screen 0 "${w}x${h}x24" -nolisten tcp &
  local xvfb=$!
  sleep 1
  DISPLAY=$display openbox &
  local wm=$!
  sleep 1
  DISPLAY=$display HEARTHBOOK_HOME=$home HB_PROGRAM_DIR=$bin QT_QPA_PLATFORM=xcb "$bin/tallyhouse" &
  local app=$!
  export DISPLAY=$display
  sleep 3
  shot "$tag-00-login"
  xdotool key ctrl+a type admin
  xdotool key Tab Return
  sleep 2
  shot "$tag-01-main"
  local n=2
  for c in "${commands[@]}"; do
    read -r menu downs name <<<"$c"
    xdotool key "$menu"
    sleep 0.4
    for ((i = 0; i < downs; i++)); do xdotool key Down; done
    xdotool key Return
    shot "$tag-$(printf %02d $n)-$name"
    # A grid's open cell takes the first Esc; a second one reaches the main
    # window, which has no use for it.
    xdotool key Escape; sleep 0.5
    xdotool key Escape; sleep 0.5
    n=$((n + 1))
  done
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  # The calculator, a program of its own, and what its F1 opens (the page in
  # the browser, or the message that there is none).
  "$bin/numdeck" &
  local calc=$!
  sleep 2
  shot "$tag-$(printf %02d $n)-numdeck"
  xdotool key F1
  shot "$tag-$(printf %02d $((n + 1)))-numdeck-F1"
  kill "$calc" 2>/dev/null || true
  wait "$calc" 2>/dev/null || true
  kill "$wm" "$xvfb" 2>/dev/null || true
  wait "$wm" "$xvfb" 2>/dev/null || true
  rm -rf "$home"
}

# The guide's pictures: the window in front (the main window with its task
# window inside, or a program of its own), scaled to half its size.
help_shot() { # name
  sleep 1.5
  local id; id=$(xdotool getactivewindow)
  import -window "$id" -frame "$tmpshots/$1.png"
  convert "$tmpshots/$1.png" -resize 62% -strip -define png:compression-level=9 \
    "$top/resources/help/images/$1.png"
}

help_pages() {
  local display=:58 home; home=$(mktemp -d)
  tmpshots=$(mktemp -d)
  cp "$bin/sysdb.template" "$home/sysdb.dll"
  # A few contacts for the phone book's picture.
  printf '%s\n' '姓名,手机,单位' '张伟,13800138000,县人民医院' '李秀英,13912345678,实验小学' \
    '王强,13700001111,供电所' '刘芳,13600002222,农业银行' > "$tmpshots/contacts.csv"
  "$bin/hbtool" import-phonebook "$home/sysdb.dll" "$tmpshots/contacts.csv" contacts 2 5 亲戚 \
    UName=A MoveTel=B ComName=C >/dev/null || true
  # A wedding's gifts received and a few given, for the gift book, the balance
  # and the searches (the sqlcipher shell writes them into the sample book).
  local key=${HEARTHBOOK_DB_KEY:-4082356TtRm} sql="" row name relation amount
  local received=("张伟 亲戚 1000" "李秀英 朋友 600" "王强 同事 500" "刘芳 亲戚 800" "陈明 同学 400"
                  "杨丽 朋友 300" "赵刚 同事 500" "黄敏 亲戚 2000" "周杰 同学 200" "吴静 朋友 600")
  for row in "${received[@]}"; do
    read -r name relation amount <<<"$row"
    sql+="INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, SLMan)
          VALUES ('$name', '婚宴', '$relation', '2026-10-01 00:00:00', $amount, 'admin');"
    sql+="INSERT INTO BaseClient (BaseClass, ClientName, ClientNamePY)
          VALUES ((SELECT ValueID FROM EnumValues WHERE ValuesName = '$relation' AND ItemID = 2),
                  '$name', '$("$bin/hbtool" pinyin "$name")');"
  done
  local given=("张伟 亲戚 800 2025-05-01" "王强 同事 500 2026-03-12" "黄敏 亲戚 1000 2024-02-10")
  for row in "${given[@]}"; do
    read -r name relation amount day <<<"$row"
    sql+="INSERT INTO OutMoney (EnterName, OutClientName, OutClientStye, OutDate, OutMoney, SLMan)
          VALUES ('$name', '婚宴', '$relation', '$day 00:00:00', $amount, 'admin');"
  done
  sqlcipher "$home/sysdb.dll" "PRAGMA key = '$key'; PRAGMA cipher_page_size = 4096; $sql" >/dev/null
  Xvfb "$display" -screen 0 1024x700x24 -nolisten tcp &
  local xvfb=$!
  sleep 1
  DISPLAY=$display openbox &
  local wm=$!
  sleep 1
  export DISPLAY=$display
  HEARTHBOOK_HOME=$home HB_PROGRAM_DIR=$bin QT_QPA_PLATFORM=xcb "$bin/tallyhouse" &
  local app=$!
  sleep 3
  xdotool key ctrl+a type admin
  xdotool key Tab Return
  sleep 2
  xdotool key super+Up 2>/dev/null || true
  # The main window opens on its desktop page.
  help_shot organiser
  # menu key, Down presses, picture, then what is done before the picture
  # (words to type, key names after "key:", a point to click after "click:")
  local shots=("alt+c 6 balance" "alt+a 0 accounts" "alt+b 2 categories"
               "alt+z 0 debts" "alt+t 1 phonebook click:48,211")
  local typed word
  for c in "${shots[@]}"; do
    read -r menu downs name typed <<<"$c"
    xdotool key "$menu"; sleep 0.4
    for ((i = 0; i < downs; i++)); do xdotool key Down; done
    xdotool key Return
    sleep 1
    for word in $typed; do
      case $word in
        key:*) xdotool key "${word#key:}" ;;
        click:*) # a point of the main window (its inside, from the top left)
          local at=${word#click:} geo
          geo=$(xdotool getactivewindow getwindowgeometry --shell); eval "$geo"
          xdotool mousemove $((X + ${at%,*})) $((Y + ${at#*,})) click 1 ;;
        *) xdotool type "$word" ;;
      esac
      sleep 0.3
    done
    help_shot "$name"
    xdotool key Escape; sleep 0.5
    xdotool key Escape; sleep 0.5
  done
  # The main window on its gift book's page: the second tab at the left.
  local geo; geo=$(xdotool getactivewindow getwindowgeometry --shell)
  eval "$geo"
  xdotool mousemove $((X + 40)) $((Y + 90)) click 1
  help_shot main
  # The backup's file dialog.
  xdotool key alt+s; sleep 0.4; xdotool key Down Down Return
  help_shot backup
  xdotool key Escape; sleep 0.5
  # A gift being typed into the list; the program ends with it (a closing
  # window would ask about the row).
  xdotool key alt+c; sleep 0.4; xdotool key Return; sleep 1
  for word in 孙丽 key:Tab 婚宴 key:Tab 朋友 key:Tab key:Tab 600; do
    case $word in
      key:*) xdotool key "${word#key:}" ;;
      *) xdotool type "$word" ;;
    esac
    sleep 0.3
  done
  help_shot gifts
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  # The calculator, a program of its own.
  "$bin/numdeck" &
  local calc=$!
  sleep 2
  xdotool type '1280*3'; xdotool key Return
  help_shot calculator
  kill "$calc" 2>/dev/null || true
  wait "$calc" 2>/dev/null || true
  kill "$wm" "$xvfb" 2>/dev/null || true
  wait "$wm" "$xvfb" 2>/dev/null || true
  rm -rf "$home" "$tmpshots"
  echo "pictures in $top/resources/help/images"
}

if [ $help_pages -eq 1 ]; then
  help_pages
  exit 0
fi

: > "$out/captions.txt"
run_at 1280 800
run_at 800 600
echo "screenshots in $out"
