#!/usr/bin/python3
"""A small HTTP server on loopback for the tests: serves the files of a folder, named by the
query of the request ("/cgi-bin/reports.cgi?series" serves the file "series"), and a few
answers a real site can give: /status/N (an error page with status N), /stall (headers and
a few bytes, then silence), /trickle (a byte every 0.2 s, for ever), /endless (bytes as
fast as they go, for ever), /redirect/NAME (302 to ?NAME). A report's path may start with
a variant: /utf8/... serves the file recoded to UTF-8 and says so in its Content-Type,
/utf8plain/... recoded without saying so, /label-utf8/... unchanged under a UTF-8 label, /gzip/... gzip-compressed with "Content-Encoding:
gzip" whatever the request asked, /gzipfile/... the compressed bytes as the body. POST bodies are appended to
"posts.log" in the folder. Every request line goes to "requests.log". Prints its port."""
import gzip
import http.server
import os
import sys
import threading
import time

root = sys.argv[1]
lock = threading.Lock()


def log(name, data):
    with lock, open(os.path.join(root, name), "ab") as f:
        f.write(data)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def answer(self, status, body, content_type="text/plain; charset=windows-1251"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        log("requests.log", (self.command + " " + self.path + "\n").encode())
        path = self.path
        if path.startswith("/status/"):
            code = int(path.split("/")[2])
            self.answer(code, b"<html><body><h1>Error</h1></body></html>", "text/html")
        elif path.startswith("/stall"):
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.end_headers()
            self.wfile.write(b"1;")
            self.wfile.flush()
            time.sleep(120)
        elif path.startswith("/trickle"):
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"1")
                    self.wfile.flush()
                    time.sleep(0.2)
            except OSError:
                pass
        elif path.startswith("/endless"):
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.end_headers()
            chunk = b"1;x\r\n" * 20000
            try:
                while True:
                    self.wfile.write(chunk)
            except OSError:
                pass
        elif path.startswith("/redirect/"):
            self.send_response(302)
            self.send_header("Location", "/cgi-bin/reports.cgi?" + path.split("/", 2)[2])
            self.end_headers()
        else:
            variant = path.split("/")[1] if path.count("/") > 1 else ""
            name = path.split("?", 1)[1] if "?" in path else path.rsplit("/", 1)[-1]
            file = os.path.join(root, os.path.basename(name))
            if not os.path.isfile(file):
                self.answer(404, b"not found")
                return
            with open(file, "rb") as f:
                body = f.read()
            if variant == "utf8":
                self.answer(200, body.decode("cp1251").encode("utf-8"), "text/plain; charset=UTF-8")
            elif variant == "utf8plain":
                self.answer(200, body.decode("cp1251").encode("utf-8"), "text/plain")
            elif variant == "label-utf8":
                self.answer(200, body, "text/plain; charset=utf-8")
            elif variant == "gzip":
                packed = gzip.compress(body)
                self.send_response(200)
                self.send_header("Content-Type", "text/plain; charset=windows-1251")
                self.send_header("Content-Encoding", "gzip")
                self.send_header("Content-Length", str(len(packed)))
                self.end_headers()
                self.wfile.write(packed)
            elif variant == "gzipfile":
                self.answer(200, gzip.compress(body), "application/gzip")
            else:
                self.answer(200, body)

    def do_POST(self):
        log("requests.log", (self.command + " " + self.path + "\n").encode())
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        log("posts.log", body + b"\n")
        self.answer(200, "<html><body>Принято</body></html>".encode("cp1251"), "text/html; charset=windows-1251")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
