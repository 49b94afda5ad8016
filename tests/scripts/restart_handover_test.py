#!/usr/bin/python3
"""Restarts of the server under traffic through the shipped nginx site lose no request.

This does what systemd does with timetable-server.socket: it opens the listening socket itself,
keeps it open, and starts each server with the socket as descriptor 3, LISTEN_FDS=1 and LISTEN_PID
set to the server's own process id. Clients keep sending GETs and POSTs through nginx (the shipped
site, with only its ports and certificate changed) while the server is stopped with SIGTERM and a
new one started on the same socket, twice; every request must get the server's own answer.

    restart_handover_test.py SERVER_BINARY            the check (exit 1 on any lost request)
    restart_handover_test.py SERVER_BINARY --bind     the same restarts with each server binding
                                                      the port itself, for comparison
"""

import http.client
import os
import pwd
import re
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SITE = os.path.join(REPO, "deploy", "nginx", "timetable-server.conf")
ENV_FILE = os.path.join(REPO, "deploy", "env")
CLIENTS = 4
RESTARTS = 2
SECONDS_BETWEEN = 1.0
NO_DATABASE = 1  # a port nothing listens on


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def shipped_setting(name):
    with open(ENV_FILE) as env:
        for line in env:
            if line.startswith(name + "="):
                return line.rstrip("\n").split("=", 1)[1]
    raise SystemExit(f"FAIL: deploy/env sets no {name}")


def working_directory(work):
    """The server's folder as prepare-state lays it out."""
    state = os.path.join(work, "state")
    os.makedirs(os.path.join(state, "log"))
    os.makedirs(os.path.join(state, "output"))
    for shipped in ("html", "static", "input", "models.txt"):
        os.symlink(os.path.join(REPO, shipped), os.path.join(state, shipped))
    with open(os.path.join(state, "tokens.json"), "w") as tokens:
        tokens.write("[]\n")
    return state


def start_nginx(work, upstream):
    """The shipped site on free ports, its upstream the test's socket; nginx's pid file."""
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=timetable.example.edu", "-keyout", f"{work}/site.key",
                    "-out", f"{work}/site.pem"], check=True, capture_output=True)
    with open(SITE) as f:
        site = f.read()
    https = free_port()
    replacements = [
        ("/etc/ssl/certs/timetable.example.edu.pem", f"{work}/site.pem"),
        ("/etc/ssl/private/timetable.example.edu.key", f"{work}/site.key"),
        ("listen 80;", f"listen 127.0.0.1:{free_port()};"),
        ("listen [::]:80;", ""),
        ("listen 443 ssl http2;", f"listen 127.0.0.1:{https} ssl http2;"),
        ("listen [::]:443 ssl http2;", ""),
        # Both server lines of the upstream: the server, and itself again to resend to.
        ("server 127.0.0.1:8080 ", f"server 127.0.0.1:{upstream} "),
    ]
    for old, new in replacements:
        if old not in site:
            raise SystemExit(f"FAIL: the site has no '{old}'")
        site = site.replace(old, new)
    with open(f"{work}/site.conf", "w") as f:
        f.write(site)
    os.makedirs(f"{work}/logs")
    # Workers as the test's own user, so that they reach the test's folders whatever their mode.
    user = f"user {pwd.getpwuid(os.geteuid()).pw_name};" if os.geteuid() == 0 else ""
    with open(f"{work}/nginx.conf", "w") as f:
        f.write(f"""{user}
pid {work}/nginx.pid;
error_log {work}/logs/error.log;
events {{}}
http {{
    access_log {work}/logs/access.log;
    client_body_temp_path {work}/body;
    proxy_temp_path {work}/proxy;
    fastcgi_temp_path {work}/fastcgi;
    uwsgi_temp_path {work}/uwsgi;
    scgi_temp_path {work}/scgi;
    include {work}/site.conf;
}}
""")
    nginx = shutil.which("nginx") or "/usr/sbin/nginx"
    subprocess.run([nginx, "-p", work, "-c", f"{work}/nginx.conf"], check=True)
    return https


class Generation:
    """One server process; with `listener`, started as systemd starts a socket-activated service."""

    def __init__(self, binary, state, port, listener, number):
        self.out = open(os.path.join(os.path.dirname(state), f"server-{number}.out"), "w+")
        env = dict(os.environ)
        # No database: the requests below need none, and one that refuses costs the start nothing.
        # The tokenless POSTs are thousands of failed token checks from one client: beyond the
        # limit they would be answered 429, and this test counts answers, not guesses.
        env.update(TIMETABLE_DB_HOST="127.0.0.1", TIMETABLE_DB_PORT=str(NO_DATABASE),
                   TIMETABLE_TRUSTED_PROXIES=shipped_setting("TIMETABLE_TRUSTED_PROXIES"),
                   TIMETABLE_TOKEN_FAILURES_PER_MINUTE="1000000")
        pid = os.fork()
        if pid == 0:
            try:
                os.chdir(state)
                os.dup2(self.out.fileno(), 1)
                os.dup2(self.out.fileno(), 2)
                if listener is not None:
                    os.dup2(listener.fileno(), 3)
                    os.set_inheritable(3, True)
                    env.update(LISTEN_FDS="1", LISTEN_PID=str(os.getpid()))
                os.execve(binary, [binary, str(port)], env)
            finally:
                os._exit(127)
        self.pid = pid

    def stop(self):
        began = time.monotonic()
        os.kill(self.pid, signal.SIGTERM)
        _, status = os.waitpid(self.pid, 0)
        self.stopped_in = time.monotonic() - began
        return os.waitstatus_to_exitcode(status)

    def output(self):
        self.out.seek(0)
        return self.out.read()


class Traffic:
    """Clients sending through nginx one request after another on keep-alive connections."""

    REQUESTS = [  # method, target, body, the server's own answer
        ("GET", "/static/favicon.svg", None, 200),
        ("POST", "/api/teacher/", '{"Name":"x"}', 401),  # no token: refused by the server itself
    ]

    def __init__(self, port):
        self.port = port
        self.stopping = threading.Event()
        self.lock = threading.Lock()
        self.sent = 0
        self.lost = []
        self.threads = [threading.Thread(target=self.client, args=(i,)) for i in range(CLIENTS)]

    def client(self, number):
        context = ssl._create_unverified_context()
        connection = None
        turn = number
        while not self.stopping.is_set():
            method, target, body, expected = self.REQUESTS[turn % len(self.REQUESTS)]
            turn += 1
            try:
                if connection is None:
                    connection = http.client.HTTPSConnection("127.0.0.1", self.port, context=context, timeout=15)
                connection.request(method, target, body=body, headers={"Host": "timetable.example.edu"})
                reply = connection.getresponse()
                reply.read()
                outcome = reply.status
            except (OSError, http.client.HTTPException) as error:
                outcome = type(error).__name__
                connection = None
            with self.lock:
                self.sent += 1
                if outcome != expected:
                    self.lost.append(f"{method} {target}: {outcome}")

    def __enter__(self):
        for thread in self.threads:
            thread.start()
        return self

    def __exit__(self, *_):
        self.stopping.set()
        for thread in self.threads:
            thread.join()


def answers(port):
    """Until the first answer through nginx: the server is up."""
    for _ in range(200):
        try:
            connection = http.client.HTTPSConnection("127.0.0.1", port, context=ssl._create_unverified_context(),
                                                     timeout=5)
            connection.request("GET", "/static/favicon.svg", headers={"Host": "timetable.example.edu"})
            if connection.getresponse().status == 200:
                return True
        except OSError:
            pass
        time.sleep(0.05)
    return False


def main():
    if len(sys.argv) < 2:
        raise SystemExit("usage: restart_handover_test.py SERVER_BINARY [--bind]")
    binary = os.path.abspath(sys.argv[1])
    handover = "--bind" not in sys.argv[2:]
    work = tempfile.mkdtemp(prefix="restart-handover-test.")
    failed = []
    nginx_pid = None
    generation = None
    try:
        state = working_directory(work)
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", 0))
        listener.listen(4096)
        upstream = listener.getsockname()[1]
        if not handover:
            listener.close()
            listener = None
        https = start_nginx(work, upstream)
        with open(f"{work}/nginx.pid") as f:
            nginx_pid = int(f.read())

        generations = []
        generation = Generation(binary, state, upstream, listener, 0)
        generations.append(generation)
        if not answers(https):
            raise SystemExit("FAIL: the server did not answer through nginx: " + generation.output())

        with Traffic(https) as traffic:
            for number in range(1, RESTARTS + 1):
                time.sleep(SECONDS_BETWEEN)
                status = generation.stop()  # as `systemctl restart`: stop, then start
                if status != 0:
                    failed.append(f"server {number - 1} exited {status} on SIGTERM")
                generation = Generation(binary, state, upstream, listener, number)
                generations.append(generation)
            time.sleep(SECONDS_BETWEEN)
        status = generation.stop()
        generation = None
        if status != 0:
            failed.append(f"the last server exited {status} on SIGTERM")

        print(f"requests lost across {RESTARTS} restarts: {len(traffic.lost)} of {traffic.sent}"
              f" ({'socket handed over' if handover else 'each server binds the port'});"
              f" stops under traffic took at most {max(g.stopped_in for g in generations[:-1]) * 1000:.0f} ms,"
              f" the idle one after it {generations[-1].stopped_in * 1000:.0f} ms")
        if traffic.lost:
            shown = sorted(set(traffic.lost))
            failed.append(f"{len(traffic.lost)} requests lost: {', '.join(shown[:5])}")
        for number, served in enumerate(generations):
            text = served.output()
            if "Server stopped\n" not in text:
                failed.append(f"server {number} did not stop cleanly: {text[-500:]}")
            if handover and "Listening on" in text:
                failed.append(f"server {number} was handed another socket than its port: {text[-500:]}")
        # nginx names the client in X-Real-IP and the env file trusts it: the lines show the
        # header's address, with no port, rather than nginx's connection.
        lines = "".join(served.output() for served in generations)
        if handover and not re.search(r"POST \S* +request from +127\.0\.0\.1:0 +to", lines):
            failed.append("no request line shows the client nginx named: " + lines[-500:])
        if traffic.sent < 100:
            failed.append(f"only {traffic.sent} requests were sent")
    finally:
        if generation is not None:
            generation.stop()
        if nginx_pid is not None:
            os.kill(nginx_pid, signal.SIGQUIT)
            for _ in range(100):
                try:
                    os.kill(nginx_pid, 0)
                except ProcessLookupError:
                    break
                time.sleep(0.05)
        shutil.rmtree(work, ignore_errors=True)

    for failure in failed:
        print("FAIL:", failure, file=sys.stderr)
    if failed and handover:
        sys.exit(1)
    print("restart handover: all checks passed" if not failed else "")


if __name__ == "__main__":
    main()
