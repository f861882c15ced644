#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for tests, benchmarks and trying the backend
# by hand: Debian's initdb and pg_ctl in a new temporary folder, a Unix socket
# only (no TCP port), trust authentication for the one role "zozurud". The
# folder and the socket are its owner's alone (root passes anyway).
#
#   pg-cluster.sh start [FILE]  starts one; prints its folder (and writes it to FILE)
#   pg-cluster.sh url DIR [DB]  the backend's --database address for database DB
#   pg-cluster.sh createdb DIR DB
#   pg-cluster.sh stop DIR      stops it and removes the folder
#
# PostgreSQL refuses to run as root, so as root the cluster runs as the
# unprivileged user "nobody", who then owns the folder.
set -euo pipefail

pg_bin() {
    local dir
    dir=$(pg_config --bindir 2>/dev/null || true)
    if [ -z "$dir" ] || [ ! -x "$dir/initdb" ]; then
        for dir in /usr/lib/postgresql/*/bin; do
            [ -x "$dir/initdb" ] && break
        done
    fi
    if [ ! -x "$dir/initdb" ]; then
        echo "pg-cluster: initdb not found (Debian package postgresql-15)" >&2
        exit 1
    fi
    echo "$dir"
}

# Runs a PostgreSQL program as the cluster's owner.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}

cmd=${1:-}
case "$cmd" in
start)
    # A cluster that an interrupted run left named in FILE goes first.
    if [ -n "${2:-}" ] && [ -f "$2" ]; then
        "$0" stop "$2"
    fi
    bin=$(pg_bin)
    dir=$(mktemp -d "${TMPDIR:-/tmp}/zr-pg-XXXXXX")
    chmod 0700 "$dir"
    [ "$(id -u)" -eq 0 ] && chown nobody "$dir"
    if ! as_owner "$bin/initdb" -D "$dir/data" -U zozurud --auth=trust -E UTF8 --locale=C.UTF-8 \
        >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        rm -rf "$dir"
        exit 1
    fi
    # The socket in the cluster's own folder; room for many test servers at
    # once (each keeps up to 16 connections); commits need not wait for the
    # disk (a crash of the machine may lose the last ones, as with the
    # SQLite store's synchronous=NORMAL; a crash of the backend loses none).
    cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$dir'
unix_socket_permissions = 0700
synchronous_commit = off
max_connections = 400
shared_buffers = 64MB
EOF
    if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null; then
        cat "$dir/server.log" >&2 || true
        rm -rf "$dir"
        exit 1
    fi
    [ -n "${2:-}" ] && echo "$dir" >"$2"
    echo "$dir"
    ;;
url)
    echo "postgresql:///${3:-zozurud}?host=${2:?folder}&user=zozurud"
    ;;
createdb)
    bin=$(pg_bin)
    "$bin/createdb" -h "${2:?folder}" -U zozurud "${3:?database}"
    ;;
stop)
    dir=${2:?folder}
    # A folder given by a file (the test fixture's) is read from it.
    if [ -f "$dir" ]; then
        file=$dir
        dir=$(cat "$file")
        rm -f "$file"
    fi
    [ -d "$dir/data" ] || { rm -rf "$dir"; exit 0; }
    bin=$(pg_bin)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
*)
    echo "usage: pg-cluster.sh start [FILE] | url DIR [DB] | createdb DIR DB | stop DIR|FILE" >&2
    exit 2
    ;;
esac
