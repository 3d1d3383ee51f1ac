#!/usr/bin/python3
"""A relay on loopback between an FTP client and a plain FTP server that cuts every data
connection short: the server gets only the first BYTES bytes of an upload and then an orderly
end of the connection, while the client's remaining bytes are read and thrown away, so that
the client sees its whole file accepted and the server answers 226 for part of it.
Usage: ftp_cut_relay.py SERVER_PORT BYTES. Prints its port. Passive mode only (PASV)."""
import re
import socket
import sys
import threading

server_port = int(sys.argv[1])
limit = int(sys.argv[2])


def pipe(src, dst, budget=None):
    sent = 0
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            if budget is None:
                dst.sendall(data)
                continue
            if sent < budget:
                part = data[:budget - sent]
                dst.sendall(part)
                sent += len(part)
                if sent >= budget:
                    dst.shutdown(socket.SHUT_WR)  # the server sees the end of the file here
    except OSError:
        pass
    for s in (dst,):
        try:
            s.shutdown(socket.SHUT_WR)
        except OSError:
            pass


def data_relay(listener, target):
    client, _ = listener.accept()
    listener.close()
    server = socket.create_connection(target)
    down = threading.Thread(target=pipe, args=(server, client), daemon=True)
    down.start()
    pipe(client, server, limit)
    down.join(5)
    client.close()
    server.close()


PASV = re.compile(rb"^227 .*\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\)")


def control(client):
    server = socket.create_connection(("127.0.0.1", server_port))
    threading.Thread(target=pipe, args=(client, server), daemon=True).start()
    buffered = b""
    try:
        while True:
            data = server.recv(65536)
            if not data:
                break
            buffered += data
            while b"\n" in buffered:
                line, buffered = buffered.split(b"\n", 1)
                m = PASV.match(line)
                if m:
                    target = (".".join(x.decode() for x in m.groups()[:4]),
                              int(m.group(5)) * 256 + int(m.group(6)))
                    listener = socket.socket()
                    listener.bind(("127.0.0.1", 0))
                    listener.listen(1)
                    port = listener.getsockname()[1]
                    threading.Thread(target=data_relay, args=(listener, target), daemon=True).start()
                    line = b"227 Entering Passive Mode (127,0,0,1,%d,%d).\r" % (port // 256, port % 256)
                client.sendall(line + b"\n")
    except OSError:
        pass
    client.close()
    server.close()


main = socket.socket()
main.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
main.bind(("127.0.0.1", 0))
main.listen(8)
print(main.getsockname()[1], flush=True)
while True:
    conn, _ = main.accept()
    threading.Thread(target=control, args=(conn,), daemon=True).start()
