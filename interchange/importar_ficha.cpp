#include "interchange/importar_ficha.h"

#include "copies/ejemplares_qrv.h"
#include "core/basedatos.h"
#include "core/conexion.h"
#include "core/dialogos.h"
#include "core/literales.h"
#include "core/vb.h"
#include "interchange/cadena_marc.h"
#include "interchange/fijos008.h"
#include "records/bitacora_ficha.h"
#include "records/grabar_etiquetas.h"
#include "records/grabar_etiquetas_lote.h"
#include "records/grabar_ficha.h"
#include "records/resumen.h"
#include "records/texto_etiqueta.h"
#include "records/textos_marc.h"

#include <limits>
#include <utility>

namespace q9::interchange {

namespace vb = core::vb;
using core::vb::CRLF;

namespace {

const QString Campo = QString(SeparadorCampo);

// A date text as an integer literal: NULL when empty or when the column cannot hold it.
QString LiteralFecha(const QString &fecha)
{
    const double v = vb::Val(fecha);
    if (fecha.trimmed().isEmpty() || v > std::numeric_limits<qint32>::max()
        || v < std::numeric_limits<qint32>::min())
        return QStringLiteral("NULL");
    return core::FormatoSQL(fecha, 1);
}

// The record number the 001 gives: its whole value from 1 up to the largest the column
// holds, else 0 (the next free number is taken instead).
qint32 NumeroDel001(QString &cadena)
{
    QString lista = QStringLiteral("001");
    QString conFin = cadena + Campo;
    const QString n = records::GetValorTagFromCadena(lista, conFin);
    if (!vb::IsNumeric(n))
        return 0;
    const double v = static_cast<double>(vb::RedondeoBancario(vb::Val(n)));
    if (v < 1 || v > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<qint32>(v);
}

// "¦" + tag text up to the next field, for the 008 of the normalised string.
QString Texto008(QString &cadena)
{
    QString lista = QStringLiteral("008");
    QString conFin = cadena + Campo;
    QString t = records::GetValorTagFromCadena(lista, conFin);
    t.replace(QLatin1Char('-'), QLatin1Char(' '));
    if (t.startsWith(QStringLiteral("##")))
        t = t.mid(2);
    return t;
}

// The four statements that move the copies of record `id` onto the placeholder and
// remove the record with its tags.
QString SqlApartaFicha(qint32 id, qint32 b)
{
    const QString ids = QString::number(id), bs = QString::number(b);
    return QStringLiteral("INSERT INTO analisis.fichas (idficha,ficha_no,idbiblioteca,idtipomaterial,titulo,autor,"
                          "clasificacion,editorial) VALUES (-9000,-9000,")
           + bs + QStringLiteral(",1,'{t}','{a}','{c}','{e}');")
           + QStringLiteral("UPDATE analisis.ejemplares SET idficha=-9000 WHERE idficha=") + ids
           + QStringLiteral(" AND idbiblioteca=") + bs + QStringLiteral(";")
           + QStringLiteral("DELETE FROM analisis.etiquetasmarc WHERE idficha=") + ids + QStringLiteral(";")
           + QStringLiteral("DELETE FROM analisis.fichas WHERE idficha=") + ids + QStringLiteral(" AND idbiblioteca=")
           + bs + QStringLiteral(";");
}

QString SqlFilaFicha(const records::DatosFicha &ficha, qint32 id, qint32 numero, qint32 b, qint16 m,
                     const QString &estatus, qint32 idHolding, const QDateTime &captura)
{
    const auto texto = [](const QString &v) { return core::FormatoSQL(v, 2); };
    QString clasif = core::FormatoSQL(ficha.clasificacion, 2);
    if (clasif == QStringLiteral("NULL"))
        clasif = QStringLiteral("' '");
    const QStringList valores{
        (m == 16 && idHolding > 0) ? QString::number(idHolding) : QStringLiteral("NULL"),
        QString::number(id),
        QString::number(numero),
        QString::number(b),
        QString::number(m),
        QLatin1Char('\'') + records::TipoFicha(m) + QLatin1Char('\''),
        QLatin1Char('\'') + core::EscaparTextoSQL(estatus, false) + QLatin1Char('\''),
        texto(ficha.titulo),
        QLatin1Char('\'') + core::EscaparTextoSQL(ficha.autor, true) + QLatin1Char('\''),
        clasif,
        texto(ficha.editorial),
        texto(ficha.isbn),
        LiteralFecha(ficha.fecha1),
        LiteralFecha(ficha.fecha2),
        texto(ficha.lugarpub),
        texto(ficha.idiomapub),
        core::FormatoSQL(captura, 3),
    };
    return QStringLiteral("INSERT INTO analisis.fichas (idholding,idficha,ficha_no,idbiblioteca,idtipomaterial,"
                          "tipoficha,estatus,titulo,")
           + QStringLiteral("autor,clasificacion,editorial,isbn,fecha1,fecha2,lugarpub,idiomapub,fechacaptura) VALUES (")
           + valores.join(QLatin1Char(',')) + QStringLiteral(");");
}

// The replaced record's copies, parked on the placeholder, go to the new row.
QString SqlDevuelveEjemplares(qint32 id, qint32 b)
{
    const QString bs = QString::number(b);
    return QStringLiteral("UPDATE analisis.ejemplares SET idficha=") + QString::number(id)
           + QStringLiteral(" WHERE idficha=-9000 AND idbiblioteca=") + bs + QStringLiteral(";")
           + QStringLiteral("DELETE FROM analisis.fichas WHERE idficha=-9000 AND idbiblioteca=") + bs
           + QStringLiteral(";");
}

// The log row of a replacement, under a savepoint: a failed row is shown and the
// import goes on.
void RegistraReemplazo(const records::DatosFicha &ficha, qint32 id, qint32 numero, qint32 b)
{
    core::PuntoGuardado punto(core::ConexionBD());
    QString e;
    const long r = records::registraBitacora(
        QStringLiteral("P"), 5, QStringLiteral("FIISO"),
        QStringLiteral("***[") + QString::number(numero) + QLatin1Char('/') + QString::number(b)
            + QStringLiteral("] Ficha reemplazada por importacion ISO"),
        QStringLiteral("analisis.fichas"), id, ficha, QString(), e);
    if (!punto.Confirmar() && e.isEmpty())
        e = punto.Error();
    if (r != 0 || !e.isEmpty())
        core::dialogos().Mensaje(e);
}

// What the numbering of a record reads under the library's numbering lock.
struct Numeracion {
    bool leida = false;
    bool hay001 = false;   // a record of the type holds the 001's number
    qint32 id001 = 0;      // its id
    QVariant maximo;       // the library's highest number (invalid: none)
    qint32 idNuevo = 0;    // the id drawn for a new row (0 when none was drawn)
};

// The lock, then in the same round trip the 001's record, the library's highest number and,
// only when the record will get a new row with a number left, the next id from the
// sequence, moved first past the table's highest id when it lags behind. The lock is a
// statement of its own so that the reads after it see what was committed before it; the
// reads are a statement prepared once per session, which spares planning them per record.
// The library's highest number is read down the (library, number) index by a row
// comparison: a generic plan of max(ficha_no) for a library given as a parameter walked
// down the number index through every other library's higher numbers.
Numeracion LeeNumeracion(qint32 b, qint16 t, qint32 numero001, bool reemplazarFicha, QString &error)
{
    Numeracion r;
    static const QString nombre = QStringLiteral("q9_numeracion_importacion");
    static const QString consulta =
        QStringLiteral("SELECT n.id001,n.maximo,CASE WHEN ($2 > 0 AND n.id001 IS NULL) OR (NOT ($2 > 0 AND n.id001 IS "
                       "NOT NULL AND $4) AND (n.maximo IS NULL OR n.maximo < 2147483647)) THEN ")
        + core::SqlSiguienteValorSecuencia(QStringLiteral("analisis.fichas_idficha_seq"),
                                           QStringLiteral("analisis.fichas.idficha"), QStringLiteral("analisis.fichas"))
        + QStringLiteral(
            " END FROM (SELECT CASE WHEN $2 > 0 THEN (SELECT idficha FROM analisis.fichas WHERE idbiblioteca=$1 AND "
            "ficha_no=$2 AND idtipomaterial=$3 LIMIT 1) END AS id001,(SELECT CASE WHEN x.idbiblioteca=$1 THEN "
            "x.ficha_no END FROM (SELECT idbiblioteca,ficha_no FROM analisis.fichas WHERE (idbiblioteca,ficha_no) <= "
            "($1,2147483647) ORDER BY idbiblioteca DESC,ficha_no DESC LIMIT 1) x) AS maximo) n;");
    if (!core::AseguraPreparada(nombre, QStringLiteral("integer, integer, integer, boolean"), consulta, error))
        return r;
    const QString bs = QString::number(b);
    const QString sql = core::SentenciaBloquearNumeracion(QStringLiteral("analisis.fichas"), b)
                        + QStringLiteral(";\r\nEXECUTE ") + nombre + QLatin1Char('(') + bs + QLatin1Char(',')
                        + QString::number(qMax(0, numero001)) + QLatin1Char(',') + QString::number(t)
                        + QLatin1Char(',') + (reemplazarFicha ? QStringLiteral("true") : QStringLiteral("false"))
                        + QStringLiteral(");");
    long cuenta = 0;
    core::Recordset rs = core::ExecuteSQLrs(sql, cuenta, error);
    if (!error.isEmpty() || !rs.valido() || rs.Eof()) {
        if (error.isEmpty())
            error = QStringLiteral("no se obtuvo el siguiente número de ficha");
        return r;
    }
    r.leida = true;
    r.hay001 = !rs.EsNulo(0);
    r.id001 = rs.Campo(0).toInt();
    r.maximo = rs.Campo(1);
    const double idNuevo = rs.EsNulo(2) ? 0 : rs.Campo(2).toDouble();
    r.idNuevo = idNuevo > std::numeric_limits<qint32>::max() ? 0 : static_cast<qint32>(idNuevo);
    return r;
}

}  // namespace

bool ImportaFichaMARC(records::DatosFicha &ficha, const QString &origen, QString &cadena, QString &msgError,
                      bool importarEjemplares, bool usarNumeroFicha, bool reemplazarFicha,
                      const QString &listaEjemplares, qint16 respetarFechaOriginal, bool conIndicadores,
                      qint32 idHolding, QList<copies::EjemplarNoGrabado> *noGrabados)
{
    const qint32 b = ficha.idbiblioteca;
    const qint16 t = ficha.idtipomaterial;
    msgError.clear();

    // The 001 is read from the string as received; the cut below normalises it.
    const qint32 numero001 = usarNumeroFicha ? NumeroDel001(cadena) : 0;

    RellenaVectorMARC(cadena, !conIndicadores);
    if (!VectorMARC().isEmpty() && VectorMARC()[0].tag < 0) {
        msgError = QStringLiteral("Imposible importar: ") + VectorMARC()[0].contenido;
        return false;
    }
    if (VectorMARC().isEmpty() || VectorMARC()[0].tag < 1) {
        msgError = QStringLiteral("Imposible importar: operacion cancelada, pareciera que la ficha esta vacia");
        return false;
    }

    core::Transaccion tr(core::ConexionBD());
    if (!tr.Iniciada()) {
        msgError = tr.Error();
        return false;
    }
    // Number and id: the 001's number when free (or, replacing, the stored record's id),
    // else the library's next number.
    qint32 numero = 0;
    qint32 id = 0;
    bool reemplazo = false;
    {
        const Numeracion n = LeeNumeracion(b, t, numero001, reemplazarFicha, msgError);
        if (!n.leida)
            return false;
        if (numero001 > 0) {
            if (!n.hay001) {
                numero = numero001;
            } else if (reemplazarFicha) {
                numero = numero001;
                id = n.id001;
                reemplazo = true;
            }
        }
        if (numero == 0) {
            numero = records::SiguienteNumFichaTras(n.maximo);
            if (numero < 1) {
                msgError = QStringLiteral("Error no se pudo insertar la ficha nueva, tabla Fichas") + CRLF
                           + records::TextoSinNumerosLibres(b);
                return false;
            }
        }
        if (!reemplazo)
            id = n.idNuevo;
    }
    if (id < 1) {
        msgError = QStringLiteral("Error no se pudo insertar la ficha nueva, tabla Fichas") + CRLF
                   + QStringLiteral("no se obtuvo el siguiente número de ficha");
        return false;
    }

    const qint16 m = t == 0 ? 1 : t;
    const QString estatus = origen.left(3).trimmed().toUpper();

    QString datos008 = Texto008(cadena);
    LlenaResumenFicha(VectorMARC(), ficha, datos008, conIndicadores);

    long filas = 0;
    QString e;
    if (reemplazo) {
        if (!core::ExecuteSQLaction(SqlApartaFicha(id, b), filas, e)) {
            msgError = QStringLiteral("[Importacion ISO]-Error al reemplazar ficha existente '")
                       + QString::number(numero) + QStringLiteral("'") + CRLF + e;
            return false;
        }
        RegistraReemplazo(ficha, id, numero, b);
    }

    // An exchange-format record imported keeping its dates keeps its own capture date.
    const bool capturaPropia = origen == QLatin1String("QRV") && respetarFechaOriginal != 0
                               && ficha.fechacaptura.isValid() && ficha.fechacaptura.date().year() > 1900;
    QString lote = SqlFilaFicha(ficha, id, numero, b, m, estatus, idHolding,
                                capturaPropia ? ficha.fechacaptura : core::dialogos().Ahora());
    if (reemplazo)
        lote += SqlDevuelveEjemplares(id, b);
    if (!core::ExecuteSQLaction(lote, filas, e)) {
        msgError = QStringLiteral("Error no se pudo insertar la ficha nueva, tabla Fichas") + CRLF + e;
        return false;
    }

    ficha.ficha_no = numero;
    ficha.idficha = id;
    ficha.idbiblioteca = b;
    ficha.estatus = estatus;

    if (!GrabaTagsDirectoFromTagsMARC(ficha, VectorMARC(), msgError, t == 16))
        return false;

    // The copies stand or fall with the record; a refused copy does not fail it.
    if (importarEjemplares && !listaEjemplares.trimmed().isEmpty()) {
        QString texto;
        qint32 total = 0;
        copies::DecodificayGrabaEjempQRV(ficha, listaEjemplares, respetarFechaOriginal != 0, texto, total, noGrabados);
    }

    if (!tr.Confirmar()) {
        msgError = tr.Error();
        return false;
    }
    msgError.clear();
    return true;
}

bool LoteImportacion::Abrir(QString &error)
{
    if (m_t)
        return true;
    m_t = std::make_unique<core::Transaccion>(core::ConexionBD(), core::Transaccion::Inicio::ConLaPrimeraSentencia);
    if (!m_t->Iniciada()) {
        error = m_t->Error();
        m_t.reset();
        return false;
    }
    m_reloj.start();
    return true;
}

bool LoteImportacion::Confirmar(QString &error)
{
    if (!m_t)
        return true;
    const bool ok = m_t->Confirmar();
    error = m_t->Error();
    m_t.reset();
    return ok;
}

bool ConexionPerdida()
{
    const QString estado = core::UltimoSQLSTATE();
    return !core::ConexionBD().Abierta() || estado.startsWith(QLatin1String("08")) || estado == QLatin1String("57P01");
}

namespace {
QString TextoFichaImportada(const records::DatosFicha &ficha, const QString &origen)
{
    return QStringLiteral("[") + QString::number(ficha.ficha_no) + QLatin1Char('/')
           + QString::number(ficha.idbiblioteca) + QStringLiteral("] Ficha importada ") + origen;
}
}  // namespace

long RegistraFichaImportada(const records::DatosFicha &ficha, const QString &operacion, const QString &origen,
                            QString &error)
{
    return records::registraBitacora(QStringLiteral("P"), 5, operacion, TextoFichaImportada(ficha, origen),
                                     QStringLiteral("analisis.fichas"), ficha.idficha, ficha, QString(), error);
}

long SentenciaFichaImportada(const records::DatosFicha &ficha, const QString &operacion, const QString &origen,
                             QString &sql, QString &error)
{
    return records::SentenciaBitacora(QStringLiteral("P"), 5, operacion, TextoFichaImportada(ficha, origen),
                                      QStringLiteral("analisis.fichas"), ficha.idficha, ficha, QString(), sql, error);
}

void LlenaResumenFicha(QVector<EtiquetaVectorMARC> &vector, records::DatosFicha &ficha, QString &datos008,
                       bool conIndicadores)
{
    QString titulo, autor, fuenteEditorial, clasif, isbn;
    QString textos260;  // the 260 texts with "^b", for the dates
    bool con008 = false;
    const int n = vector.isEmpty() ? 0 : qMin<int>(vector[0].tag, static_cast<int>(vector.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        EtiquetaVectorMARC &campo = vector[i];
        const QString &c = campo.contenido;
        switch (campo.tag) {
        case 8:
            // The first 008 is the record's, the one its tag rows keep.
            if (!con008 && !vb::Trim(c).isEmpty()) {
                datos008 = c;
                con008 = true;
            }
            break;
        case 20:
        case 22:
            // The number is the subfield a; a price ($c), a cancelled number ($z) or a
            // qualifier of its own is not.
            if (const QString a = records::IsbnDeCampo(c); !a.isEmpty())
                isbn = a;
            break;
        case 50:
        case 82:
        case 90:
            if (clasif.isEmpty() && !c.isEmpty())
                clasif = c;
            break;
        case 100:
        case 110:
        case 111:
            // Relator codes, identifiers and linkage are no words of the name.
            if (QString nombre = records::SinSubcamposDeControl(c), palabras = nombre;
                !records::LimpiaCodigosSubcampo(palabras).isEmpty())
                autor = nombre;
            break;
        case 245: {
            const bool esTitulo = conIndicadores ? records::PosicionMarca(c, u'a') >= 0 : !c.isEmpty();
            if (!esTitulo)
                break;
            QString t = c;
            if (records::PosicionMarca(t, u'a') < 0)
                t = QStringLiteral("^a") + t;
            if (t.contains(QLatin1Char(':')) && records::PosicionMarca(t, u'b') < 0)
                t.replace(QLatin1Char(':'), QStringLiteral(":^b"));
            if (t.contains(QLatin1Char('/')) && records::PosicionMarca(t, u'c') < 0)
                t.replace(QLatin1Char('/'), QStringLiteral("/^c"));
            campo.contenido = t;
            titulo = records::SinSubcamposDeControl(t);
            break;
        }
        case 260:
            if (records::PosicionMarca(c, u'b') >= 0) {
                if (fuenteEditorial.isEmpty())
                    fuenteEditorial = c;
                textos260 += c;
            }
            break;
        default:
            break;
        }
    }

    // Coded fixed fields: a 40-character MARC 008 is converted first.
    QString fijos = vb::Trim(datos008);
    if (fijos.size() == 40)
        fijos = Decodifica008MARC(fijos).replace(QLatin1Char('-'), QLatin1Char(' '));
    fijos = vb::Trim(fijos);
    datos008 = fijos;

    const auto fechaDeFijos = [&](int desde) {
        const QString v = vb::Trim(vb::Mid(fijos, desde, 15));
        const QString numero = vb::TextoNumero(vb::Val(v));
        return numero == QStringLiteral("0") ? QString() : numero;
    };
    QString fecha1 = fechaDeFijos(7);
    QString fecha2 = fechaDeFijos(22);
    if (fecha1.isEmpty()) {
        const qsizetype p = records::PosicionMarca(textos260, u'c');
        if (p < 0) {
            fecha1 = QStringLiteral("0");
        } else {
            QString f = textos260.mid(p, 6);
            fecha1 = vb::Trim(records::LimpiaCodigosSubcampo(f));
            if (!vb::IsNumeric(fecha1))
                fecha1.clear();
        }
    }
    if (fecha2.isEmpty()) {
        const int p = static_cast<int>(textos260.indexOf(QStringLiteral(",c")));
        if (p < 0) {
            fecha2 = QStringLiteral("0");
        } else {
            QString f = textos260.mid(p + 2, 4);
            fecha2 = vb::Trim(records::LimpiaCodigosSubcampo(f));
            if (!vb::IsNumeric(fecha2))
                fecha2 = QStringLiteral("0");
        }
    }
    const QString lugar = vb::Trim(vb::Mid(fijos, 37, 3));
    const QString idioma = vb::Trim(vb::Mid(fijos, 54, 3));

    titulo = vb::Trim(titulo.left(400));
    if (titulo.isEmpty())
        titulo = QStringLiteral("[sin titulo]");
    autor = vb::Trim(autor.left(400));
    if (autor.isEmpty())
        autor = QStringLiteral("[sin autor]");

    // The reader breaks the line before each subfield code: the publisher is read as the
    // worksheet reads it, without the breaks, so none is left at the cut before "^c".
    QString editorial = fuenteEditorial.remove(CRLF).left(300);
    const qsizetype pb = records::PosicionMarca(editorial, u'b');
    if (pb >= 0) {
        editorial = editorial.mid(pb);
    } else {
        const int dp = static_cast<int>(editorial.indexOf(QLatin1Char(':')));
        if (dp >= 0)
            editorial = vb::Trim(editorial.mid(dp + 1));
    }
    const qsizetype pc = records::PosicionMarca(editorial, u'c');
    if (pc >= 0) {
        editorial = editorial.left(qMax<qsizetype>(0, pc - 1)).remove(QLatin1Char(','));
    } else {
        const int coma = static_cast<int>(editorial.indexOf(QLatin1Char(',')));
        if (coma >= 0)
            editorial = editorial.left(coma);
    }
    if (editorial.isEmpty())
        editorial = QStringLiteral("[sin editorial]");

    clasif = vb::Trim(clasif.left(50));
    if (clasif.isEmpty())
        clasif = QStringLiteral("[sin clasif.]");
    isbn = vb::Trim(isbn.left(20));

    ficha.titulo = records::LimpiaCodigosSubcampo(titulo);
    ficha.autor = records::LimpiaCodigosSubcampo(autor);
    ficha.editorial = records::LimpiaCodigosSubcampo(editorial);
    ficha.clasificacion = records::LimpiaCodigosSubcampo(clasif);
    ficha.isbn = isbn;
    ficha.fecha1 = fecha1;
    ficha.fecha2 = fecha2;
    ficha.lugarpub = lugar.left(3);
    ficha.idiomapub = idioma.left(3);
}

int Campos008(const QVector<EtiquetaVectorMARC> &vector)
{
    const int n = vector.isEmpty() ? 0 : qMax(0, qMin<int>(vector[0].tag, static_cast<int>(vector.size()) - 1));
    int cuenta = 0;
    for (int i = 1; i <= n; ++i)
        if (vector[i].tag == 8 && !vb::Trim(vector[i].contenido).isEmpty())
            ++cuenta;
    return cuenta;
}

bool GrabaTagsDirectoFromTagsMARC(const records::DatosFicha &ficha, const QVector<EtiquetaVectorMARC> &vector,
                                  QString &msgError, bool esAnalitica)
{
    const int n = vector.isEmpty() ? 0 : qMax(0, qMin<int>(vector[0].tag, static_cast<int>(vector.size()) - 1));
    QVector<records::EtiquetaPorGrabar> etiquetas;
    etiquetas.reserve(n);
    bool con008 = false;
    for (int i = 1; i <= n; ++i) {
        const EtiquetaVectorMARC &campo = vector[i];
        QString contenido = vb::Trim(campo.contenido);
        if (contenido.isEmpty())
            continue;
        // One 008, the first: a later one is left out (Campos008 counts them).
        if (campo.tag == 8 && std::exchange(con008, true))
            continue;
        contenido = records::LimpiaSaltosDeLinea(campo.tag, contenido);
        if (contenido.isEmpty())
            continue;
        etiquetas.append({QString::number(campo.tag).rightJustified(3, QLatin1Char('0')), campo.indicadores,
                          contenido});
    }

    core::Transaccion tr(core::ConexionBD());
    if (!tr.Iniciada()) {
        msgError = tr.Error();
        return false;
    }
    bool sinSeparar = esAnalitica;
    QString error;
    // The rows go in already linked to their headings (tabla and idlink from the marker), in
    // place of writing them and then updating every one of them again.
    const long fallidas = records::procesayGrabaTagsLoteEnlazado(ficha, etiquetas, sinSeparar, error);
    if (fallidas > 0) {
        const QString aviso = QStringLiteral("Se detectaron ") + QString::number(fallidas)
                              + QStringLiteral(" errores al actualizar etiquetar MARC");
        core::dialogos().Mensaje(aviso, core::Botones::Aceptar, core::Icono::Exclamacion,
                                 QStringLiteral("Error al importar ficha [GrabaTagsDirectoFromTagsMARC]"));
        msgError = aviso;
        if (!error.isEmpty() && error != aviso)
            msgError += CRLF + error;
        return false;
    }

    if (!tr.Confirmar()) {
        msgError = tr.Error();
        return false;
    }
    msgError.clear();
    return true;
}

}  // namespace q9::interchange
