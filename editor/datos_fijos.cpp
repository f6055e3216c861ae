/*
 * Holds the table of coded fixed fields and the conversions that run on it. The table is built
 * once, on the first call of CamposCodificados, and read by index everywhere else, so its order is
 * part of the stored format. DecodificaDatosFijos and CodificaDatosFijos convert between the
 * 58-character text and the editor's selections, where a digit is the list index plus one.
 * DigitoDeCodigoMarc and CodigoMarcDeDigito convert between such a digit and a MARC 21 code
 * through the code string of one element.
 */
#include "editor/datos_fijos.h"

namespace q9::editor {

namespace {

QStringList Lista(std::initializer_list<const char *> items)
{
    QStringList l;
    for (const char *i : items)
        l << QString::fromUtf8(i);
    return l;
}

// The MARC 21 codes of a list: leader or 008 position, the code of each item, the code of
// no selection, source codes and their nearest item's code, the digit of any other code.
CodigosMarc Lider(int posicion, const char *codigos, char sinSeleccion, const char *cercanos = "")
{
    // The final 0 is `otro`: an unknown code in a leader position is read as no selection.
    return {true, posicion, QString::fromLatin1(codigos), QLatin1Char(sinSeleccion), QString::fromLatin1(cercanos), 0};
}
CodigosMarc F008(int posicion, const char *codigos, char sinSeleccion = ' ', const char *cercanos = "")
{
    // Here `otro` is 1, so an unknown 008 code is read as "Ninguno", the first item.
    return {false, posicion, QString::fromLatin1(codigos), QLatin1Char(sinSeleccion), QString::fromLatin1(cercanos), 1};
}

std::array<CampoCodificado, NumCamposCodificados> CrearCampos()
{
    const QString ninguno = QStringLiteral("    ) Ninguno");
    auto campo = [&](const char *control, int posicion, const char *caption, std::initializer_list<const char *> items,
                     CodigosMarc marc) {
        CampoCodificado c;
        c.control = QString::fromLatin1(control);
        c.posicion = posicion;
        c.caption = QString::fromUtf8(caption);
        // "Ninguno" goes in front of every list, so it is item 1 and the first listed code is item
        // 2. The MARC code strings carry a character for it as well.
        c.items = QStringList{ninguno} + Lista(items);
        c.marc = std::move(marc);
        // Items and codes are matched purely by position. A missing or extra character would shift
        // the meaning of the items after it, so a list and its code string must be edited
        // together.
        Q_ASSERT(c.marc.codigos.size() == c.items.size());
        return c;
    };
    // "Ninguno" is the code of no code: a blank in the leader (at leader/17 "z", not
    // applicable), the fill character in the 008. The worksheet's "r" (ISBD) and "p"
    // (provisional) of leader/18 are MARC 21's "i" and "u". 008/32 is undefined in MARC 21.
    auto sinCodigo = [](CodigosMarc m) {
        // Only the export is switched off; DigitoDeCodigoMarc still reads codes at this position
        // through the table.
        m.sale = false;
        return m;
    };
    // The order is fixed by CodificaDatosFijos, which writes elements 0 to 5 before the dates, 6
    // to 15 after the illustration codes, and 16 and 17 after the language. Moving a row, or an
    // item within a list, changes what stored digits mean.
    return {{
        campo("Edo_Reg", 1, "Estado del registro",
              {"a  ) Incremento del nivel de codificación", "c  ) Registro corrido o revisado",
               "d  ) Registro suprimido o borrado", "n  ) Registro nuevo"},
              Lider(5, " acdn", ' ', "pa")),
        campo("Tip_Reg", 2, "Tipo de registro", {"a  ) Material con texto impreso", "m  ) Manuscrito o mecanografiado"},
              Lider(6, " am", ' ')),
        campo("Niv_Bib", 3, "Nivel bibliográfico", {"c  ) Colección", "m  ) Monografía"}, Lider(7, " cm", ' ')),
        campo("Niv_cod", 4, "Nivel de codificación",
              {"\\  ) Nivel completo", "1  ) Subnivel 1 (no examinado)", "5  ) Subnivel 5 (registro parcial)",
               "7  ) Subnivel 7 (Catalogación preliminar)"},
              Lider(17, "z 157", 'u', "I K7")),
        campo("Cat_des", 5, "Catalogación descriptiva",
              {"a  ) Registro sigue AACR2", "r  ) Registro sigue ISBN", "p  ) Registro provisional"},
              Lider(18, " aiu", 'u', "cin ")),
        campo("Tip_fec", 6, "Tipo fecha publicación",
              {"c  ) Dos fechas", "m  ) Fechas múltiples", "n  ) Fecha desconocida", "q  ) Fecha incompleta",
               "r  ) Publicación previa", "s  ) Fecha "},
              F008(6, "|cmnqrs", ' ', "tsesprimkmdmbn")),
        campo("niv_int", 44, "Nivel intelectual",
              {"\\  ) Desconocido", "a  ) Preescolar", "b  ) Primaria", "c  ) Elemental", "d  ) Secundaria",
               "e  ) Adulto", "f  ) Especializado", "g ) General", "j ) Juvenil"},
              F008(22, "| abcdefgj")),
        campo("for_rep", 45, "Forma de reproducción",
              {"\\  ) No es una reproducción", "a  ) Microfilm", "c  ) Microficha", "d  ) Impresión en letra grande",
               "f  ) Braille", "g  ) Cinta perforada de papel", "h  ) Cinta magnética", "i ) Multimedia",
               "p ) Fotocopia", "r ) Impresión en letra chica", "z ) Otras formas"},
              F008(23, "| acdfghiprz")),
        campo("nat_con", 46, "Naturaleza del contenido",
              {"\\  ) No especificada", "b  ) Bibliografía", "c  ) Catálogos", "i  ) Indice", "a  ) Resúmenes",
               "d  ) Diccionarios", "e  ) Enciclopedias", "l ) Legislación", "o ) Libro de revistas",
               "p ) Libro de texto programado", "q ) Artículos legales", "r ) Directorios", "s ) Estadísticas",
               "w ) Leyes, compendios, informes jurídicos", "y ) Anuarios"},
              F008(24, "| bciadelopqrswy")),
        campo("pub_gub", 47, "Publicación gubernamental",
              {"\\  ) No es publicación gubernamental", "a  ) Dependencia autónoma o semiautónoma",
               "c  ) Multilocal (regiones o estados)", "f  ) Federal / Nacional",
               "i  ) Internacional / Intergubernamental", "l  ) Jurisdicción local", "m  ) Multiestatal",
               "o ) Indeterminado", "s ) Estatal, provincial, territorial", "u ) Se desconoce",
               "z ) Nivel diferente a los anteriores"},
              F008(28, "| acfilmosuz")),
        campo("con_sem", 48, "Conferencia, congreso, etc.", {"0  ) No es", "1  ) Sí es"}, F008(29, "|01")),
        campo("homenaje", 49, "Homenaje", {"0  ) No es", "1  ) Si es"}, F008(30, "|01")),
        campo("ind_ind", 50, "Indicador de índice", {"0  ) No contiene índice", "1  ) Si contiene índice"},
              F008(31, "|01")),
        campo("asi_pri", 51, "Indicador de asiento principal",
              {"0  ) No forma parte de la ficha", "1  ) Si forma parte de la ficha"}, sinCodigo(F008(32, "|01"))),
        campo("ficcion", 52, "Ficción", {"0  ) No es", "1  ) Sí es"}, F008(33, "|01", ' ', "f1j1")),
        campo("biogra", 53, "Biografía",
              {"\\  ) No biográfico", "a  ) Autobiográfico", "b  ) Biografía individual", "c  ) Biografía colectiva",
               "d  ) Contiene información"},
              F008(34, "| abcd")),
        campo("modifi", 57, "Modificado", {"\\  ) Modificado", "s  ) Acortado", "d  ) No contiene guiones"},
              F008(38, "| sd")),
        campo("fue_cat", 58, "Fuente de catalogación",
              {"\\  ) LC", "a  ) NLA", "b  ) NLM", "c  ) LC catalogación corporativa", "d  ) No catalogado en LC",
               "n  ) Título nuevo de pub. seriada", "u  ) Se desconoce"},
              F008(39, "| abcdnu", 'd')),
    }};
}

/// The digit at 1-based position `p`, 0 for a blank, a letter or a position past the end.
int Digito(const QString &s, int p)
{
    if (p < 1 || p > s.size())
        return 0;
    const QChar c = s.at(p - 1);
    return c.isDigit() ? c.digitValue() : 0;
}

// Both bounds are 1-based and inclusive: 7 to 21 takes 15 characters from index 6. A text that
// ends earlier gives a shorter or empty stretch.
QString Tramo(const QString &s, int desde, int hasta) { return s.mid(desde - 1, hasta - desde + 1).trimmed(); }

}  // namespace

const std::array<CampoCodificado, NumCamposCodificados> &CamposCodificados()
{
    static const auto campos = CrearCampos();
    return campos;
}

int IndiceCampo(const QString &control)
{
    const auto &c = CamposCodificados();
    // The comparison is case-sensitive, and the control names do differ in case: "Niv_Bib" but
    // "niv_int".
    for (int i = 0; i < NumCamposCodificados; ++i)
        if (c[size_t(i)].control == control)
            return i;
    return -1;
}

int DigitoDeCodigoMarc(const CampoCodificado &campo, QChar codigo)
{
    const CodigosMarc &m = campo.marc;
    if (codigo == QLatin1Char('\\'))
        codigo = QLatin1Char(' ');
    // The element's own codes are tried first, so the nearest-item pairs serve only codes that
    // have no item.
    qsizetype item = m.codigos.indexOf(codigo);
    // Pairs are read two characters at a time, source then target. For Niv_cod, "I K7" sends 'I'
    // to the blank (item 2) and 'K' to '7' (item 5).
    if (item < 0)
        for (qsizetype i = 0; i + 1 < m.cercanos.size(); i += 2)
            if (m.cercanos[i] == codigo) {
                item = m.codigos.indexOf(m.cercanos[i + 1]);
                break;
            }
    if (item >= 0) {
        // The editor writes an item past the ninth by the first digit of its number.
        qsizetype n = item + 1;
        // In nat_con, 'l' is item 9 and gives 9, while 'o' is item 10 and gives 1, the digit
        // "Ninguno" also has.
        while (n >= 10)
            n /= 10;
        return int(n);
    }
    // Reached only when no item matched, which matters for the blank: in niv_int it is item 2 and
    // has already returned, in con_sem it is the code of no selection and gives 0.
    return codigo == m.sinSeleccion ? 0 : m.otro;
}

std::optional<QChar> CodigoMarcDeDigito(const CampoCodificado &campo, int digito)
{
    const CodigosMarc &m = campo.marc;
    // The limit is the list's length, at most 9: modifi has four codes, so digit 5 gives no code.
    if (digito < 0 || digito > qMin<qsizetype>(9, m.codigos.size()))
        return std::nullopt;
    // Tested after the range, so a digit outside the list still gives no code rather than a blank.
    if (!m.sale)
        return QChar(QLatin1Char(' '));
    // Digits count from 1 and the code string from 0: for niv_int, 3 gives the character at index
    // 2, 'a'.
    return digito == 0 ? m.sinSeleccion : m.codigos[digito - 1];
}

// The last argument turns on cutting. Without it a long value would push every later position of
// the fixed text to the right.
QString AjustaTexto(const QString &texto, int largo) { return texto.leftJustified(largo, QLatin1Char(' '), true); }

ValoresDatosFijos DecodificaDatosFijos(const QString &datosFijos)
{
    QString s = datosFijos;
    // The insertion moves everything from position 6 on by one place, so the positions used below
    // fit the old text too. The "7" selects the item "s  ) Fecha" of Tip_fec.
    if (s.size() == 57 && s.startsWith(QLatin1String("32011")))
        s.insert(5, QLatin1Char('7'));
    ValoresDatosFijos v;
    const auto &campos = CamposCodificados();
    for (int i = 0; i < NumCamposCodificados; ++i) {
        const CampoCodificado &c = campos[size_t(i)];
        const int d = Digito(s, c.posicion);
        // The upper limit counts "Ninguno": Niv_Bib has three items, so '3' selects index 2 and
        // '4' selects nothing. A '0' ends as -1, like a blank.
        const bool valido = c.posicion == 57 ? (d >= 1 && d <= 4) : (d > 0 && d <= c.items.size());
        v.seleccion[size_t(i)] = valido ? d - 1 : -1;
    }
    // These bounds must agree with the widths and the order in which CodificaDatosFijos writes the
    // same values.
    v.fecha1 = Tramo(s, 7, 21);
    v.fecha2 = Tramo(s, 22, 36);
    v.lug_pub = Tramo(s, 37, 39);
    v.ilustra = Tramo(s, 40, 43);
    v.lengua = Tramo(s, 54, 56);
    return v;
}

QString CodificaDatosFijos(const ValoresDatosFijos &valores, QStringList *excedidos)
{
    const auto &campos = CamposCodificados();
    auto codigo = [&](int i) {
        // No selection is -1 and so becomes "0". From index 9 on, the number has two digits and is
        // cut to its first to hold the width, which is why the control's name is reported to the
        // caller.
        const int n = valores.seleccion[size_t(i)] + 1;
        if (n >= 10 && excedidos)
            excedidos->append(campos[size_t(i)].control);
        return QString::number(qMax(n, 0)).left(1);
    };
    QString s;
    for (int i = 0; i < 6; ++i)
        s += codigo(i);
    // The dates are not trimmed before padding, so leading blanks are stored; DecodificaDatosFijos
    // drops them when it reads the text back.
    s += AjustaTexto(valores.fecha1, 15);
    s += AjustaTexto(valores.fecha2, 15);
    s += AjustaTexto(valores.lug_pub.trimmed(), 3);
    s += AjustaTexto(valores.ilustra.trimmed(), 4);
    // Positions 44 to 53 follow here because 6 digits, two dates of 15, 3 for the country and 4
    // for the illustrations fill the first 43.
    for (int i = 6; i < 16; ++i)
        s += codigo(i);
    s += AjustaTexto(valores.lengua.trimmed(), 3);
    s += codigo(16);
    s += codigo(17);
    return s;
}

}  // namespace q9::editor
