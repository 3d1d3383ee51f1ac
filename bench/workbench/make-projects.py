#!/usr/bin/python3
"""Makes a program folder with N projects for the window's benchmarks.

Usage: make-projects.py FOLDER N

FOLDER gets db/projects.tbl with N rows and projects/Project<i>/project.cfg for each, holding
the options a saved project has, two authors, a genre and a series (cp1251 names), and
folioset.ini with the project count. An existing FOLDER is replaced.
"""
import shutil
import sys
from pathlib import Path

OPTIONS = ["AddHeaderCB", "RecodeCB", "RBeforeCB", "RAfterCB", "VornProcessCB", "PgAfterEmptyCB",
           "NoDetectEncCB", "CreatePDBCB", "CreateZIPCB", "CreateXMLCB", "CreateWSLCB", "ProcessCB",
           "SCreatePDBCB", "SCreateZIPCB", "SCreateWSLCB", "SImageSetCB", "StoryCB"]


def main():
    folder, count = Path(sys.argv[1]), int(sys.argv[2])
    if folder.exists():
        shutil.rmtree(folder)
    (folder / "db").mkdir(parents=True)
    rows = ["id_projects\tpj_name\tpj_folder\tpj_closed"]
    for i in range(1, count + 1):
        rows.append(f"{i}\tКнига номер {i}\tProject{i}\t{i % 2}")
        project = folder / "projects" / f"Project{i}"
        project.mkdir(parents=True)
        lines = ["[options]"] + [f"{name}={1 if (i + n) % 3 == 0 else 0}" for n, name in enumerate(OPTIONS)]
        lines += ["AbzRadioGroup=2", "InSeriesNoEdit=7",
                  "[authors]", f"Толстой Лев {i}={i}", f"Чехов Антон {i}={i + 100000}",
                  "[genres]", "Роман=3", "[series]", f"Серия {i % 50}={i % 50}",
                  "[files]", "source=book.txt"]
        (project / "project.cfg").write_bytes(("\r\n".join(lines) + "\r\n").encode("cp1251"))
    (folder / "db" / "projects.tbl").write_bytes(("\r\n".join(rows) + "\r\n").encode("cp1251"))
    (folder / "folioset.ini").write_bytes(f"[projects]\r\ncount={count}\r\n".encode("cp1251"))


if __name__ == "__main__":
    main()
