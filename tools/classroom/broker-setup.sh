#!/usr/bin/env bash
# Writes a classroom broker's configuration into DIR:
#   mosquitto.conf  a listener on ADDRESS:PORT, logins required, the access list, persistence
#   passwd          one login per seat and one for the instructor, hashed
#   acl             a seat publishes only under its own seat's topics and reads the room's;
#                   only the instructor publishes injections and exercise control
#   seats.txt       the seat names and their passwords, readable by the owner alone, to hand
#                   out to the trainees; passwords are never printed
# An existing seats.txt is kept (the trainees already have those passwords); seats that are new
# get a password of their own.
#
#   broker-setup.sh DIR ROOM ADDRESS PORT SEAT...
set -euo pipefail
umask 077
[ $# -ge 5 ] || { echo "usage: $0 DIR ROOM ADDRESS PORT SEAT..." >&2; exit 2; }
dir=$1 room=$2 address=$3 port=$4
shift 4
name_ok() { [[ "$1" =~ ^[A-Za-z0-9_-]{1,32}$ ]]; }
name_ok "$room" || { echo "The room name takes letters, digits, - and _ (at most 32)." >&2; exit 2; }
[[ "$port" =~ ^[0-9]{1,5}$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] ||
    { echo "The port must be a number from 1 to 65535." >&2; exit 2; }
for s in "$@"; do
    name_ok "$s" || { echo "Seat name \"$s\": letters, digits, - and _ only (at most 32)." >&2; exit 2; }
    [ "$s" != instructor ] || { echo "\"instructor\" is the instructor's login, not a seat." >&2; exit 2; }
done
command -v mosquitto_passwd >/dev/null || { echo "mosquitto_passwd is missing (package mosquitto)." >&2; exit 1; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

newpass() { head -c 12 /dev/urandom | base64 | tr -d '/+=' | cut -c1-16; }
touch "$dir/seats.txt"
for s in instructor "$@"; do
    grep -q "^$s " "$dir/seats.txt" || echo "$s $(newpass)" >>"$dir/seats.txt"
done
# Plain "user:password" lines, hashed in place, so no password is ever on a command line.
awk '{ print $1 ":" $2 }' "$dir/seats.txt" >"$dir/passwd"
mosquitto_passwd -U "$dir/passwd"

cat >"$dir/acl" <<ACL
user instructor
topic readwrite torvan/$room/#

pattern read torvan/$room/seat/+/presence
pattern read torvan/$room/seat/+/traffic
pattern read torvan/$room/instructor/#
pattern write torvan/$room/seat/%u/presence
pattern write torvan/$room/seat/%u/traffic
pattern write torvan/$room/seat/%u/log
pattern write torvan/$room/seat/%u/checks
ACL

cat >"$dir/mosquitto.conf" <<CONF
# Written by broker-setup.sh for room $room.
# Runs as whoever starts it (as root it would switch to another user, who cannot read DIR).
user $(id -un)
per_listener_settings false
allow_anonymous false
password_file $dir/passwd
acl_file $dir/acl
listener $port $address
persistence true
persistence_location $dir/
autosave_interval 10
persistent_client_expiration 1d
max_queued_messages 10000
max_packet_size 70000
log_dest file $dir/broker.log
CONF
