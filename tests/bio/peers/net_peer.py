#!/usr/bin/python3
# tests/bio/peers/net_peer.py: independent loopback peers for the socket BIO tests, built on the
# plain socket module. Every mode stops by itself (a global alarm and per-step timeouts).
#   tcp_echo             listen on 127.0.0.1:0, print the port, echo one connection until EOF
#   tcp_connect PORT MSG connect to 127.0.0.1:PORT, send MSG, print the reply line, close
#   tcp_close            listen, print the port, accept one connection and close it at once
#   udp_echo N           bind 127.0.0.1:0, print the port, echo N datagrams to their sender
#   udp_send PORT MSG    send MSG as one datagram from a fresh socket, print our port, wait
#                        for one reply (printed, or "none")
import signal
import socket
import sys

STEP = 10.0


def out(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def tcp_listener():
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    s.listen(1)
    s.settimeout(STEP)
    out(str(s.getsockname()[1]))
    return s


def tcp_echo():
    s = tcp_listener()
    c, _ = s.accept()
    c.settimeout(STEP)
    while True:
        data = c.recv(4096)
        if not data:
            break
        c.sendall(data)
    c.close()
    s.close()


def tcp_close():
    s = tcp_listener()
    c, _ = s.accept()
    c.close()
    s.close()


def tcp_connect(port, msg):
    c = socket.create_connection(("127.0.0.1", int(port)), timeout=STEP)
    c.sendall(msg.encode() + b"\n")
    reply = b""
    while not reply.endswith(b"\n"):
        data = c.recv(4096)
        if not data:
            break
        reply += data
    out(reply.decode().rstrip("\n"))
    c.close()


def udp_echo(count):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    s.settimeout(STEP)
    out(str(s.getsockname()[1]))
    for _ in range(int(count)):
        data, addr = s.recvfrom(65535)
        s.sendto(data, addr)
    s.close()


def udp_send(port, msg):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    s.settimeout(3.0)
    out(str(s.getsockname()[1]))
    s.sendto(msg.encode(), ("127.0.0.1", int(port)))
    try:
        data, _ = s.recvfrom(65535)
        out(data.decode())
    except socket.timeout:
        out("none")
    s.close()


def main():
    signal.alarm(30)
    mode = sys.argv[1]
    args = sys.argv[2:]
    {"tcp_echo": tcp_echo, "tcp_close": tcp_close, "tcp_connect": tcp_connect,
     "udp_echo": udp_echo, "udp_send": udp_send}[mode](*args)


if __name__ == "__main__":
    main()
