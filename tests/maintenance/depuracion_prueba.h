/// What the purge tests share: a small collection in the test database (records, copies
/// with or without their processing-task rows), list files written to a folder of the
/// test's own, and the home site switched on or off.
#pragma once

#include "support/base_datos_prueba.h"

#include "core/configuracion.h"
#include "core/conexion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace q9::pruebas {

/// A purge list fixture of tests/data/depuracion.
inline QString Datos(const QString &nombre) { return QStringLiteral(QUIRVA_TESTDATA "/depuracion/") + nombre; }

/// Writes `bytes` to `nombre` in `carpeta`; its path.
inline QString EscribirArchivo(const QTemporaryDir &carpeta, const QString &nombre, const QByteArray &bytes)
{
    QFile f(carpeta.filePath(nombre));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

class DepuracionBD : public BaseDatosPrueba {
protected:
    QTemporaryDir carpeta;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped())
            return;
        Sql(QStringLiteral("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (2, 'Norte'), "
                           "(7, 'Biblioteca Central') ON CONFLICT DO NOTHING;"));
    }

    void Ficha(int idficha, int fichaNo, int biblioteca, const QString &titulo = QStringLiteral("Titulo"))
    {
        Sql(QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo, autor, "
                           "clasificacion) VALUES (%1, %2, %3, 1, '%4', 'autor', 'QA1');")
                .arg(idficha)
                .arg(fichaNo)
                .arg(biblioteca)
                .arg(titulo));
    }

    /// A copy; with `tarea` also its processing-task row.
    void Ejemplar(int idejemplar, int idficha, int fichaNo, const QString &noAdqui, int biblioteca, bool tarea = true,
                  int accesible = 3)
    {
        Sql(QStringLiteral("INSERT INTO analisis.ejemplares (idejemplar, idficha, ficha_no, no_adqui, idbiblioteca, "
                           "accesible, volumen, ejemplar, tomo, idcoleccion) VALUES (%1, %2, %3, '%4', %5, %6, '1', "
                           "2, NULL, 4);")
                .arg(idejemplar)
                .arg(idficha)
                .arg(fichaNo)
                .arg(noAdqui)
                .arg(biblioteca)
                .arg(accesible));
        if (tarea)
            Sql(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idficha, ficha_no, "
                               "idbiblioteca, origen) VALUES (%1, '%2', %3, %4, %5, 'SIN_ADQUIS');")
                    .arg(idejemplar)
                    .arg(noAdqui)
                    .arg(idficha)
                    .arg(fichaNo)
                    .arg(biblioteca));
    }

    /// Writes `bytes` to `nombre` in the test's folder; its path.
    QString Archivo(const QString &nombre, const QByteArray &bytes) { return EscribirArchivo(carpeta, nombre, bytes); }

    void Sede(bool sede)
    {
        Sql(QStringLiteral("UPDATE config_quirva.configuracion SET valor = '%1' WHERE descripcion = 'SEDE_CVEUSUARIO';")
                .arg(sede ? QStringLiteral("UNI") : QString()));
        core::config().ClaveInstitucion = sede ? QStringLiteral("UNI") : QStringLiteral("LOCAL");
    }

    /// Another station holding the purge on a connection of its own.
    bool OtraEstacion(core::Conexion &otra)
    {
        QString error;
        return otra.Abrir(Servidor().Cadena(NombreBD()), error)
               && otra.Ejecutar(QStringLiteral("SELECT pg_advisory_lock(hashtextextended('analisis.zzdepura_acervo', 0))"))
                      .ok;
    }

    qint64 Cuenta(const QString &tabla) { return Valor(QStringLiteral("SELECT count(*) FROM ") + tabla).toLongLong(); }
};

}  // namespace q9::pruebas
