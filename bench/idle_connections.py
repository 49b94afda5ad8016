#!/usr/bin/env python3
"""Opens COUNT keep-alive connections to HOST:PORT, sends one GET for PATH on each, reads the
whole answer, and then keeps every connection open and silent until its standard input closes.

    idle_connections.py HOST PORT COUNT PATH

Prints "open N" once all answers are in (N = connections that got a complete 200 answer and are
still open), then, when standard input closes, "still open N" and exits. bench/http.sh measures
the server's memory and speed meanwhile.
"""

import resource
import selectors
import socket
import sys

# Connecting all at once would overflow the listen backlog and turn into SYN retries of a second
# or more; batches keep the start quick and the figures about idle connections, not about accept.
BATCH = 500


def raise_file_limit(wanted):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft >= wanted:
        return
    target = wanted if hard == resource.RLIM_INFINITY else min(wanted, hard)
    resource.setrlimit(resource.RLIMIT_NOFILE, (target, hard))
    if target < wanted:
        sys.exit(f"idle_connections: the file limit allows {target} descriptors, {wanted} needed")


def answer_complete(data):
    head_end = data.find(b"\r\n\r\n")
    if head_end < 0:
        return False
    length = 0
    for line in data[:head_end].split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    return len(data) >= head_end + 4 + length


def open_batch(host, port, count, request):
    selector = selectors.DefaultSelector()
    received = {}
    opened = []
    for _ in range(count):
        sock = socket.create_connection((host, port))
        sock.setblocking(False)
        sock.sendall(request)
        received[sock] = b""
        selector.register(sock, selectors.EVENT_READ)
        opened.append(sock)
    pending = set(opened)
    good = []
    while pending:
        events = selector.select(timeout=30)
        if not events:
            break
        for key, _ in events:
            sock = key.fileobj
            chunk = sock.recv(65536)
            if not chunk:
                selector.unregister(sock)
                pending.discard(sock)
                continue
            received[sock] += chunk
            if answer_complete(received[sock]):
                selector.unregister(sock)
                pending.discard(sock)
                if received[sock].startswith(b"HTTP/1.1 200"):
                    good.append(sock)
    selector.close()
    for sock in pending:
        sock.close()
    return good


def still_open(sockets):
    alive = 0
    for sock in sockets:
        try:
            data = sock.recv(1, socket.MSG_PEEK)
            alive += 0 if data == b"" else 1  # unexpected bytes: still open, though
        except BlockingIOError:
            alive += 1
        except OSError:
            pass
    return alive


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: idle_connections.py HOST PORT COUNT PATH")
    host, port, count, path = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    raise_file_limit(count + 64)
    request = f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\n\r\n".encode()
    sockets = []
    while len(sockets) < count:
        batch = open_batch(host, port, min(BATCH, count - len(sockets)), request)
        if not batch:
            break
        sockets += batch
    print(f"open {len(sockets)}", flush=True)
    sys.stdin.read()
    print(f"still open {still_open(sockets)}", flush=True)


if __name__ == "__main__":
    main()
