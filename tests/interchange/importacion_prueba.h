// Shared by the tests of the record importer: record strings built in code and a database
// fixture with library 5.
#pragma once

#include "copies/sesion_copias.h"
#include "interchange/cadena_marc.h"
#include "interchange/sesion_interchange.h"
#include "records/sesion_records.h"

#include "support/base_datos_prueba.h"
#include "support/dialogos_prueba.h"

#include <QStringList>

namespace q9::pruebas {

/// An internal record string of the given fields ("001123", "24510^aTitulo" …).
inline QString CadenaMARC(const QStringList &campos)
{
    QString c;
    for (const QString &campo : campos)
        c += QChar(interchange::SeparadorCampo) + campo;
    return c + QChar(interchange::FinRegistro);
}

/// Each test in its own database with library 5 ("Quinta") and clean session values;
/// `sembrar` adds the suite's own rows.
class ImportacionPrueba : public BaseDatosPrueba {
protected:
    void Preparar(const QString &sembrar = {})
    {
        BaseDatosPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        records::ReiniciarSesionRecords();
        interchange::ReiniciarSesionInterchange();
        dialogosPrueba().Limpiar();
        Sql("INSERT INTO catalogos.bibliotecas (idbiblioteca, nombre) VALUES (5, 'Quinta');" + sembrar);
    }
    void SetUp() override { Preparar(); }
    void TearDown() override
    {
        copies::ReiniciarSesionCopias();
        records::ReiniciarSesionRecords();
        interchange::ReiniciarSesionInterchange();
        BaseDatosPrueba::TearDown();
    }
};

}  // namespace q9::pruebas
