#!/usr/bin/env python3
"""Writes tres.mrc: three invented MARC 21 records (UTF-8, leader/09 'a') for the import tests."""

SF, FT, RT = b"\x1f", b"\x1e", b"\x1d"


def campo(ind, *subcampos):
    return ind.encode() + b"".join(SF + c.encode() + v.encode("utf-8") for c, v in subcampos)


def registro(campos):
    directorio, datos = b"", b""
    for tag, cuerpo in campos:
        cuerpo = cuerpo if isinstance(cuerpo, bytes) else cuerpo.encode("utf-8")
        directorio += tag.encode() + b"%04d%05d" % (len(cuerpo) + 1, len(datos))
        datos += cuerpo + FT
    directorio += FT
    datos += RT
    base = 24 + len(directorio)
    return b"%05dnam a22%05d   4500" % (base + len(datos), base) + directorio + datos


FICHAS = [
    ("Cartografía lunar del hemisferio norte", "Quiroga, Adela", "Cartografía lunar", "LUNA-0001", "v.1 ej.1"),
    ("Zoología marina de arrecifes", "Benítez, Ramón", "Zoología marina", "MAR-0002", "v.2 t.1 ej.3"),
    ("Herpetología andina ilustrada", "Ochoa, Lucía", "Herpetología", "AND-0003", "ej. 2"),
]

with open("tres.mrc", "wb") as salida:
    for n, (titulo, autor, tema, numadq, copia) in enumerate(FICHAS, 1):
        salida.write(registro([
            ("001", "%d" % (900 + n)),
            ("008", "200101s2019    mx a          000 0 spa d"),
            ("020", campo("  ", ("a", "97860700%05d" % n))),
            ("100", campo("1 ", ("a", autor))),
            ("245", campo("10", ("a", titulo + " /"), ("c", autor))),
            ("260", campo("  ", ("a", "México :"), ("b", "Ediciones del Valle,"), ("c", "2019."))),
            ("300", campo("  ", ("a", "%d p." % (100 * n)))),
            ("650", campo(" 4", ("a", tema))),
            ("852", campo("  ", ("a", "Biblioteca"), ("p", numadq), ("t", copia))),
        ]))
