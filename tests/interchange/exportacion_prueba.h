/// Fixture of the export tests: libraries 3 and 5, a school of each, and records with tag
/// rows (accented titles, a repeated field, a copy in collection 1 and school 51).
///   library 5: idficha 501 (number 1), 502 (2, a copy of collection 1 / school 51),
///              503 (3), 504 (4, serial title, type 15);
///   library 3: idficha 301 (number 1), 307 (7).
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/tope_archivo.h"
#include "herramientas_marc.h"

#include "interchange/sesion_interchange.h"
#include "records/sesion_records.h"
#include "search/marcas.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>


namespace q9::pruebas {

class ExportacionBD : public BaseDatosPrueba {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        interchange::ReiniciarSesionInterchange();
        search::LimpiarFichasMarcadas();
        dialogosPrueba().Limpiar();
        SembrarUnaVezPorSuite([this] { Sembrar(); });
    }

    void TearDown() override
    {
        search::LimpiarFichasMarcadas();
        interchange::ReiniciarSesionInterchange();
        BaseDatosPrueba::TearDown();
    }

    static void Ficha(QString &sql, int id, int numero, int biblioteca, int tipo, const QString &titulo,
                      const QString &fijos)
    {
        sql += QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, "
                              "estatus, titulo) VALUES (%1, %2, %3, %4, 'L', 'CAT', '%5');")
                   .arg(id)
                   .arg(numero)
                   .arg(biblioteca)
                   .arg(tipo)
                   .arg(titulo);
        const auto tag = [&](int t, const QString &i1, const QString &i2, const QString &sub, const QString &texto,
                             int jerarquia, int posicion) {
            sql += QStringLiteral("INSERT INTO analisis.etiquetasmarc (idficha, numetiqueta, indicador1, indicador2, "
                                  "subcampo, contenido, jerarquia, posicion) VALUES (%1, %2, %3, %4, '%5', '%6', %7, "
                                  "%8);")
                       .arg(id)
                       .arg(t)
                       .arg(i1.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + i1 + QLatin1Char('\''))
                       .arg(i2.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + i2 + QLatin1Char('\''))
                       .arg(sub, texto)
                       .arg(jerarquia)
                       .arg(posicion);
        };
        if (!fijos.isEmpty())
            tag(8, {}, {}, QStringLiteral("a"), fijos, 1, 1);
        tag(100, QStringLiteral("1"), {}, QStringLiteral("a"), QStringLiteral("Núñez, José"), 1, 1);
        tag(245, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("a"), titulo, 1, 1);
        tag(245, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("c"), QStringLiteral("José Núñez."), 1, 2);
        tag(650, {}, QStringLiteral("4"), QStringLiteral("a"), QStringLiteral("Educación"), 1, 1);
        tag(650, {}, QStringLiteral("4"), QStringLiteral("a"), QStringLiteral("Niños"), 2, 1);
        tag(650, {}, QStringLiteral("4"), QStringLiteral("x"), QStringLiteral("Historia"), 2, 2);
    }

    // Coded fixed fields as the record store keeps them (58 characters).
    static QString Fijos(const QString &anio)
    {
        return QStringLiteral("52312") + QStringLiteral("7") + QStringLiteral("  ") + anio
               + QStringLiteral("         ") + QStringLiteral("2001           ") + QStringLiteral("mx ")
               + QStringLiteral(" a  ") + QStringLiteral("3") + QStringLiteral("999") + QStringLiteral("120")
               + QStringLiteral("9") + QStringLiteral("4") + QStringLiteral("9") + QStringLiteral("spa")
               + QStringLiteral("2") + QStringLiteral("0");
    }

    void Sembrar()
    {
        QString sql = QStringLiteral(
            "INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (3, 'Sur'), (5, 'Quinta');"
            "INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (31, 'Letras', 3), "
            "(51, 'Medicina', 5);");
        Ficha(sql, 501, 1, 5, 1, QStringLiteral("Título uno"), Fijos(QStringLiteral("1999")));
        Ficha(sql, 502, 2, 5, 1, QStringLiteral("Canción dos"), Fijos(QStringLiteral("2005")));
        Ficha(sql, 503, 3, 5, 1, QStringLiteral("Árbol tres"), QString());
        Ficha(sql, 504, 4, 5, 15, QStringLiteral("Revista cuatro"), QString());
        Ficha(sql, 301, 1, 3, 1, QStringLiteral("Sur uno"), Fijos(QStringLiteral("2010")));
        Ficha(sql, 307, 7, 3, 1, QStringLiteral("Sur siete"), QString());
        sql += QStringLiteral("INSERT INTO analisis.ejemplares (idficha, ficha_no, no_adqui, idbiblioteca, idescuela, "
                              "idcoleccion, ejemplar, idtipomaterial) VALUES (502, 2, 'A1', 5, 51, 1, 1, 1);");
        Sql(sql);
    }

    /// Library 8 with one record (number 1) and library 9 with six (1 to 6), each with the
    /// empty "tempT" placeholder rows that a save of an earlier version left behind
    /// (number -(1000 + second)), of a book and, in library 9, of a serial.
    void SembrarBibliotecasConTemporales()
    {
        QString sql = QStringLiteral("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (8, 'Una'), "
                                     "(9, 'Seis');");
        Ficha(sql, 801, 1, 8, 1, QStringLiteral("Única"), Fijos(QStringLiteral("2001")));
        for (int n = 1; n <= 6; ++n)
            Ficha(sql, 900 + n, n, 9, 1, QStringLiteral("Seis %1").arg(n), QString());
        sql += QStringLiteral("INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, titulo, "
                              "autor, clasificacion, editorial, fechacaptura) VALUES "
                              "(880, -1049, 8, 1, 'tempT', 'tempA', 'tempC', 'tempE', now()), "
                              "(980, -1049, 9, 1, 'tempT', 'tempA', 'tempC', 'tempE', now()), "
                              "(981, -1003, 9, 15, 'tempT', 'tempA', 'tempC', 'tempE', now());");
        Sql(sql);
    }

    /// Library 10 with a book and a serial that share the number 1, as an import that keeps
    /// the source's numbers leaves them (numbers are kept per material type).
    void SembrarNumeroDeDosTipos()
    {
        QString sql = QStringLiteral("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (10, 'Diez');");
        Ficha(sql, 1001, 1, 10, 1, QStringLiteral("Libro uno"), Fijos(QStringLiteral("2001")));
        Ficha(sql, 1002, 1, 10, 15, QStringLiteral("Revista uno"), QString());
        Sql(sql);
    }

    QString Ruta(const QString &nombre) const { return dir.filePath(nombre); }

    static void Escribir(const QString &ruta, const QByteArray &datos)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }

    /// Runs `correr` with no file allowed past 64 bytes; false when the limit could not be set.
    template <class F> static bool ConTopeDeArchivo(F &&correr)
    {
        const TopeTamanoArchivo tope(64);
        if (tope.puesto())
            correr();
        return tope.puesto();
    }

    static QByteArray Leer(const QString &ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// What yaz-marcdump says of a file, strictly read (-n -v): its error output and, after
    /// "|", the warnings of its plain read. Empty when the file is clean.
    static QByteArray QuejasYaz(const QString &ruta)
    {
        QProcess p;
        p.start(QStringLiteral("yaz-marcdump"), {QStringLiteral("-n"), QStringLiteral("-v"), ruta});
        if (!p.waitForFinished(60000))
            return "yaz-marcdump no terminó";
        const QByteArray errores = p.readAllStandardError().trimmed();
        const QByteArray avisos = marc::Advertencias(ruta);
        return errores.isEmpty() && avisos.isEmpty() ? QByteArray() : errores + '|' + avisos;
    }

    /// The 001 values of the records of a file, through yaz-marcdump's line form.
    static QStringList Numeros(const QString &ruta)
    {
        QStringList r;
        for (const marc::RegistroYaz &reg : marc::LeeLineasYaz(ruta))
            for (const QByteArray &c : reg.campos)
                if (c.startsWith("001 "))
                    r << QString::fromLatin1(c.mid(4).trimmed());
        return r;
    }
};

}  // namespace q9::pruebas
