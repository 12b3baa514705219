#!/usr/bin/env bash
# A network test killed with SIGKILL leaves no simulator and no ser2net behind: the test's
# children ask the kernel to end them with it (tests/support/ChildProcess.h).
# Runs the network tests, waits until one of them has its simulator and ser2net up, kills
# the test process with SIGKILL and checks, by pid and start time, that each of its
# children has ended within five seconds.
#   killed_network_test.sh PATH/TO/net_link_tests
# Exit code 77 (skipped) without ser2net.
set -u
tests=$1

ser2net=
for candidate in /usr/sbin/ser2net /usr/bin/ser2net /usr/local/sbin/ser2net; do
  [ -x "$candidate" ] && ser2net=$candidate && break
done
if [ -z "$ser2net" ]; then
  echo "ser2net is not installed"
  exit 77
fi

# "PID STARTTIME NAME" of each living (not zombie) child of $1, from /proc.
children_of() {
  local stat line rest pid fields
  for stat in /proc/[0-9]*/stat; do
    read -r line 2>/dev/null <"$stat" || continue
    pid=${line%% *}
    rest=${line##*) }
    read -r -a fields <<<"$rest"
    # fields: state ppid pgrp ... ; the start time is field 22 of the line, 20 of these.
    [ "${fields[1]}" = "$1" ] && [ "${fields[0]}" != Z ] || continue
    echo "$pid ${fields[19]} $(readlink "/proc/$pid/exe" 2>/dev/null)"
  done
}

# Whether the process of pid $1 that started at $2 still runs (a zombie has ended).
alive() {
  local line rest fields
  read -r line 2>/dev/null <"/proc/$1/stat" || return 1
  rest=${line##*) }
  read -r -a fields <<<"$rest"
  [ "${fields[0]}" != Z ] && [ "${fields[19]}" = "$2" ]
}

"$tests" --gtest_filter='NetLinkTest.*' >/dev/null 2>&1 &
test_pid=$!

children=""
for _ in $(seq 1500); do
  children=$(children_of "$test_pid")
  if grep -q 'brennicsetup-sim' <<<"$children" && grep -q 'ser2net' <<<"$children"; then
    break
  fi
  children=""
  if ! kill -0 "$test_pid" 2>/dev/null; then
    break
  fi
  sleep 0.02
done
if [ -z "$children" ]; then
  kill -KILL "$test_pid" 2>/dev/null
  wait "$test_pid" 2>/dev/null
  echo "FAIL: the network tests never had a simulator and ser2net running"
  exit 1
fi
echo "the test process $test_pid runs:"
echo "$children"
kill -KILL "$test_pid"
wait "$test_pid" 2>/dev/null

left=""
for _ in $(seq 250); do
  left=""
  while read -r pid start program; do
    alive "$pid" "$start" && left+="$pid $program"$'\n'
  done <<<"$children"
  [ -z "$left" ] && break
  sleep 0.02
done
if [ -n "$left" ]; then
  echo "FAIL: left behind after the test process was killed:"
  echo -n "$left"
  while read -r pid _; do kill -KILL "$pid" 2>/dev/null; done <<<"$left"
  exit 1
fi
echo "every child ended with the killed test process"
