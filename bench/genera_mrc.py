#!/usr/bin/env python3
"""Writes an ISO 2709 file of N records (200,000 by default) made by repeating the
well-formed sample records of tests/data/marc.

    bench/genera_mrc.py SALIDA.mrc [N]
"""
import os
import sys

MUESTRAS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "marc")
# Files that yaz-marcdump -n reads without a warning.
BUENOS = ["1251.dat", "alphatag.dat", "diacritic.dat", "marc.dat", "marc8.dat", "multi_isbn.dat", "one.dat",
          "regression45.dat", "test.dat", "utf8_with_leader_flag.dat", "utf8_without_leader_flag.dat"]


def registros(datos):
    p = 0
    while p + 24 <= len(datos):
        largo = int(datos[p:p + 5])
        yield datos[p:p + largo]
        p += largo


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    total = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
    todos = []
    for nombre in BUENOS:
        with open(os.path.join(MUESTRAS, nombre), "rb") as f:
            todos.extend(registros(f.read()))
    with open(sys.argv[1], "wb") as salida:
        for i in range(total):
            salida.write(todos[i % len(todos)])
    print(f"{total} registros de {len(todos)} muestras en {sys.argv[1]}")


if __name__ == "__main__":
    main()
