#!/usr/bin/env python3
"""A small stand-in for the account service, for the tests: the authentication endpoints and the REST
layer's shapes that the program uses, over a real PostgreSQL database. Every data request runs as the
role `authenticated` with the signed-in user's id as auth.uid(), so row-level security decides what a
request may see or change. Prints "PORT <n>" once it listens.

    service_stand_in.py --dsn "host=/tmp/x port=5432 dbname=postgres user=postgres" --key KEY
"""
import argparse
import json
import re
import secrets
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit

import psycopg2
from psycopg2 import sql

IDENT = re.compile(r"^[a-z_][a-z0-9_]*$")
OPS = {"eq": "=", "lt": "<", "lte": "<=", "gt": ">", "gte": ">="}


class Service:
    def __init__(self, dsn, key):
        self.db = psycopg2.connect(dsn)
        self.key = key
        self.access = {}   # access token -> (user id, email)
        self.refresh = {}  # refresh token -> (user id, email)
        self.fail_status = None
        self.log = []      # "METHOD path?query [Prefer]" of every request
        # Clients keep their connections open, so each has a thread; requests still run one at a time.
        self.lock = threading.Lock()


class ApiError(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status
        self.message = message


def ident(name):
    if not IDENT.match(name):
        raise ApiError(400, "bad name: " + name)
    return sql.Identifier(name)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    @property
    def svc(self):
        return self.server.service

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")

    def do_DELETE(self):
        self.handle_any("DELETE")

    def handle_any(self, method):
        with self.svc.lock:
            self.handle_locked(method)

    def handle_locked(self, method):
        parts = urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        prefer = self.headers.get("Prefer")
        self.svc.log.append(method + " " + self.path + (" [" + prefer + "]" if prefer else ""))
        try:
            if parts.path.startswith("/__control/"):
                return self.control(parts.path, raw)
            if self.headers.get("apikey") != self.svc.key:
                raise ApiError(401, "no api key")
            body = json.loads(raw) if raw else None
            query = parse_qsl(parts.query, keep_blank_values=True)
            if parts.path.startswith("/auth/v1/"):
                return self.auth(parts.path[len("/auth/v1/"):], dict(query), body)
            user = self.user()
            if self.svc.fail_status:
                raise ApiError(self.svc.fail_status, "stand-in told to fail")
            if parts.path == "/functions/v1/delete-account" and method == "POST":
                self.as_user(user, lambda cur: cur.execute("select public.delete_account()"))
                return self.reply(200, {})
            if parts.path.startswith("/rest/v1/"):
                return self.rest(method, parts.path[len("/rest/v1/"):], query, body, user)
            raise ApiError(404, "no such endpoint")
        except ApiError as e:
            self.reply(e.status, {"message": e.message})
        except psycopg2.Error as e:
            self.svc.db.rollback()
            status = 403 if e.pgcode == "42501" else 409 if e.pgcode == "23505" else 400
            self.reply(status, {"code": e.pgcode, "message": str(e).strip()})

    def reply(self, status, payload=None):
        data = b"" if payload is None else json.dumps(payload).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def control(self, path, raw):
        if path == "/__control/fail":
            self.svc.fail_status = int(raw or b"500")
        elif path == "/__control/ok":
            self.svc.fail_status = None
        elif path == "/__control/expire-access":
            self.svc.access.clear()
        elif path == "/__control/log":
            return self.reply(200, self.svc.log)
        elif path == "/__control/clear-log":
            self.svc.log.clear()
        self.reply(200, {})

    def user(self):
        header = self.headers.get("Authorization", "")
        token = header[len("Bearer "):] if header.startswith("Bearer ") else ""
        if token not in self.svc.access:
            raise ApiError(401, "not signed in")
        return self.svc.access[token]

    def session(self, user):
        access, refresh = secrets.token_hex(16), secrets.token_hex(16)
        self.svc.access[access] = user
        self.svc.refresh[refresh] = user
        return {"access_token": access, "token_type": "bearer", "expires_in": 3600, "refresh_token": refresh,
                "user": {"id": user[0], "email": user[1]}}

    def auth(self, path, query, body):
        with self.svc.db, self.svc.db.cursor() as cur:
            if path == "signup":
                cur.execute("insert into auth.users (email, password) values (%s, %s) on conflict do nothing "
                            "returning id::text, email", (body["email"], body["password"]))
                row = cur.fetchone()
                if not row:
                    raise ApiError(422, "user already registered")
                return self.reply(200, self.session(row))
            if path == "token" and query.get("grant_type") == "password":
                cur.execute("select id::text, email from auth.users where email = %s and password = %s",
                            (body.get("email"), body.get("password")))
                row = cur.fetchone()
                if not row:
                    raise ApiError(400, "invalid login credentials")
                return self.reply(200, self.session(row))
            if path == "token" and query.get("grant_type") == "refresh_token":
                user = self.svc.refresh.pop(body.get("refresh_token", ""), None)
                if not user:
                    raise ApiError(400, "invalid refresh token")
                cur.execute("select 1 from auth.users where id = %s", (user[0],))
                if not cur.fetchone():
                    raise ApiError(400, "user gone")
                return self.reply(200, self.session(user))
            if path == "logout":
                user = self.user()
                self.svc.access = {k: v for k, v in self.svc.access.items() if v != user}
                self.svc.refresh = {k: v for k, v in self.svc.refresh.items() if v != user}
                return self.reply(204)
        raise ApiError(404, "no such auth endpoint")

    def as_user(self, user, work):
        with self.svc.db, self.svc.db.cursor() as cur:
            cur.execute("set local role authenticated")
            cur.execute("select set_config('request.jwt.claim.sub', %s, true)", (user[0],))
            return work(cur)

    def rest(self, method, table, query, body, user):
        table_id = sql.SQL("public.") + ident(table)
        where, params, order, limit, offset, columns, on_conflict = [], [], None, None, None, None, None
        for name, value in query:
            if name == "select":
                columns = [ident(c) for c in value.split(",")]
            elif name == "order":
                column, _, direction = value.partition(".")
                order = sql.SQL("order by {} {}").format(ident(column), sql.SQL("desc" if direction == "desc" else "asc"))
            elif name == "limit":
                limit = int(value)
            elif name == "offset":
                offset = int(value)
            elif name == "on_conflict":
                on_conflict = value.split(",")
            else:
                op, _, operand = value.partition(".")
                if op not in OPS:
                    raise ApiError(400, "unknown operator " + op)
                where.append(sql.SQL("{} {} %s").format(ident(name), sql.SQL(OPS[op])))
                params.append(operand)
        condition = sql.SQL(" where ") + sql.SQL(" and ").join(where) if where else sql.SQL("")

        if method == "GET":
            statement = sql.SQL("select coalesce(json_agg(t), '[]'::json) from (select {} from {}{} {} {} {}) t").format(
                sql.SQL(", ").join(columns) if columns else sql.SQL("*"), table_id, condition,
                order or sql.SQL(""), sql.SQL("limit %s" % limit) if limit is not None else sql.SQL(""),
                sql.SQL("offset %s" % offset) if offset is not None else sql.SQL(""))

            def read(cur):
                cur.execute(statement, params)
                return cur.fetchone()[0]
            return self.reply(200, self.as_user(user, read))

        if method == "DELETE":
            statement = sql.SQL("delete from {}{}").format(table_id, condition)
            self.as_user(user, lambda cur: cur.execute(statement, params))
            return self.reply(204)

        if method == "POST":
            rows = body if isinstance(body, list) else [body]
            if not rows:
                return self.reply(201)
            names = list(rows[0].keys())
            cols = sql.SQL(", ").join(ident(n) for n in names)
            conflict = sql.SQL("")
            prefer = self.headers.get("Prefer", "")
            if on_conflict or "resolution=" in prefer:
                if not on_conflict:
                    raise ApiError(400, "on_conflict needed")
                if "resolution=ignore-duplicates" in prefer:
                    action = sql.SQL("do nothing")
                else:
                    updates = [sql.SQL("{0} = excluded.{0}").format(ident(n)) for n in names
                               if n not in on_conflict]
                    action = sql.SQL("do update set ") + sql.SQL(", ").join(updates)
                conflict = sql.SQL(" on conflict ({}) ").format(sql.SQL(", ").join(ident(c) for c in on_conflict)) + action
            statement = sql.SQL("insert into {0} ({1}) select {1} from json_populate_recordset(null::{0}, %s::json){2}").format(
                table_id, cols, conflict)
            self.as_user(user, lambda cur: cur.execute(statement, (json.dumps(rows),)))
            return self.reply(201)
        raise ApiError(405, "method")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dsn", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.service = Service(args.dsn, args.key)
    print("PORT", server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
