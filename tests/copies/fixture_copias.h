/// Fixture of the copies tests: libraries 3 and 5 with one school each, a book record
/// (idficha 100, number 12 of library 3) and a serial record (idficha 200, number 13),
/// and received copies assigned to the test's login.
#pragma once

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include "copies/valores_ejemplar.h"
#include "core/configuracion.h"
#include "core/sesion.h"
#include "records/carga.h"
#include "records/lista_ejemplares_editor.h"
#include "records/sesion_records.h"

#include <QStringList>

namespace q9::pruebas {

/// The record editor's copies list as the copies windows see it, without a window.
class ListaEjemplaresFalsa final : public records::ListaEjemplaresEditor {
public:
    QMap<QString, QString> fila;  // the selected row
    int rellenos = 0;
    int filas = 0;
    QMap<QString, QString> FilaSeleccionada() const override { return fila; }
    int FilaActual() const override { return fila.isEmpty() ? -1 : 0; }
    int Filas() const override { return filas; }
    QString Texto(int, int) const override { return {}; }
    void RellenarDesdeFicha(const records::DatosFicha &f) override
    {
        ++rellenos;
        filas = f.numejemplares;
    }
    void QuitarFila(int) override {}
    void AsignarSubItem(int, int, const QString &) override {}
};

class CopiasBD : public BaseDatosPrueba {
protected:
    ListaEjemplaresFalsa lista;

    void SetUp() override
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        core::ReiniciarConfiguracion();
        records::ReiniciarSesionRecords();
        Sql(QStringLiteral(
            "INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (3, 'Sur'), (5, 'Quinta');"
            "INSERT INTO catalogos.escuelas (idescuela, nombre, idbiblioteca) VALUES (31, 'Letras', 3), "
            "(51, 'Medicina', 5);"
            "INSERT INTO analisis.fichas (idficha, ficha_no, idbiblioteca, idtipomaterial, tipoficha, estatus, "
            "titulo) VALUES (100, 12, 3, 1, 'L', 'CAT', 'Libro'), (200, 13, 3, 15, 'R', 'CAT', 'Revista');"));
        records::PublicarListaEjemplaresEditor(&lista);
    }

    void TearDown() override
    {
        records::RetirarListaEjemplaresEditor(&lista);
        records::ReiniciarSesionRecords();
        BaseDatosPrueba::TearDown();
    }

    static QString Login() { return core::sesion().UsuarioActual; }

    /// A copy received and assigned to `analista` (the test's login when empty), not in a
    /// record yet.
    void Recibido(const QString &num, qint32 idejemplar, const QString &analista = {})
    {
        Sql(QStringLiteral("INSERT INTO analisis.ejemplaresdetallesdpi (idejemplar, numadqui, idanalistaasignado, "
                           "fecharecepciondpi, tiposoldon) VALUES (%1, '%2', '%3', '2026-01-05 10:00', NULL)")
                .arg(idejemplar)
                .arg(num, analista.isEmpty() ? Login() : analista));
    }

    /// FichaEdicion loaded from the database, as the editor holds it.
    records::DatosFicha &Ficha(qint32 idficha)
    {
        records::DatosFicha &f = records::FichaEdicion();
        records::InicializaFicha(f);
        QString error;
        EXPECT_GE(records::CargarFicha(idficha, f, error), 0) << qPrintable(error);
        return f;
    }

public:
    /// A book copy of library 3, school 31, collection 1.
    static copies::ValoresEjemplar Libro(const QString &num)
    {
        copies::ValoresEjemplar v;
        v.numAdqui = num;
        v.idbiblioteca = 3;
        v.idescuela = 31;
        v.idcoleccion = 1;
        v.ejemplar = QStringLiteral("1");
        return v;
    }

    static copies::ValoresEjemplar Revista(const QString &num, const QString &anio, const QString &vol,
                                           const QString &numero)
    {
        copies::ValoresEjemplar v = Libro(num);
        v.esLibro = false;
        v.revanio = anio;
        v.revvol = vol;
        v.revnum = numero;
        v.revejemplar = QStringLiteral("0");
        return v;
    }

protected:
    qint64 Cuenta(const QString &sql) { return Valor(sql).toLongLong(); }
};

}  // namespace q9::pruebas
