#!/usr/bin/env python3
"""Hostile clients of the write gate, against a server of bench/token_gate.sh on 127.0.0.1.
   token_gate.py bodies PORT PID CLIENTS     CLIENTS connections at once, each a 15 MiB POST /api/weeks/
                                             without a token; the server's RSS before and its peak (VmHWM)
   token_gate.py guesses PORT SECONDS        wrong bearer tokens to /api/session/check on 16 keep-alive
                                             connections for SECONDS; the checks answered, by status
Every loop is bounded in count or time, and only 127.0.0.1 is ever reached."""
import socket, sys, threading, time

def peak_rss(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"): return int(line.split()[1]) // 1024
    return -1

def rss(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"): return int(line.split()[1]) // 1024
    return -1

def bodies(port, pid, clients):
    size = 15 * 1024 * 1024
    statuses = []
    lock = threading.Lock()
    chunk = b"x" * (256 * 1024)
    def one():
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(b"POST /api/weeks/ HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n" % size)
        sent = 0
        try:
            while sent < size:
                s.sendall(chunk[: min(len(chunk), size - sent)])
                sent += min(len(chunk), size - sent)
        except OSError:
            pass
        s.settimeout(60)
        data = b""
        try:
            while b"\r\n" not in data:
                got = s.recv(4096)
                if not got: break
                data += got
        except OSError:
            pass
        with lock: statuses.append((data.split(b"\r\n")[0].decode(errors="replace"), sent))
        s.close()
    before = rss(pid)
    threads = [threading.Thread(target=one) for _ in range(clients)]
    start = time.time()
    for t in threads: t.start()
    for t in threads: t.join()
    answers = {}
    for line, sent in statuses: answers[line] = answers.get(line, 0) + 1
    full = sum(1 for _, sent in statuses if sent == size)
    print(f"rss before {before} MiB, peak {peak_rss(pid)} MiB, {time.time()-start:.1f} s; answers {answers}; bodies sent whole: {full}/{clients}")

def guesses(port, seconds):
    count = [0]
    stop = time.time() + seconds
    lock = threading.Lock()
    req = b"POST /api/session/check HTTP/1.1\r\nHost: t\r\nAuthorization: Bearer wrong\r\nContent-Length: 0\r\n\r\n"
    statuses = {}
    def one():
        s = socket.create_connection(("127.0.0.1", port))
        f = s.makefile("rb")
        n = 0
        local = {}
        while time.time() < stop:
            s.sendall(req)
            status = f.readline().split()[1].decode()
            length = 0
            while True:
                h = f.readline()
                if h in (b"\r\n", b""): break
                if h.lower().startswith(b"content-length:"): length = int(h.split(b":")[1])
            f.read(length)
            local[status] = local.get(status, 0) + 1
            n += 1
        with lock:
            count[0] += n
            for k, v in local.items(): statuses[k] = statuses.get(k, 0) + v
        s.close()
    threads = [threading.Thread(target=one) for _ in range(16)]
    for t in threads: t.start()
    for t in threads: t.join()
    print(f"{count[0]} checks in {seconds} s ({count[0]/seconds:.0f}/s): {statuses}")

if sys.argv[1] == "bodies": bodies(int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]))
else: guesses(int(sys.argv[2]), float(sys.argv[3]))
