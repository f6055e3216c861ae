/// One copy with a summary of its record: what the label and shipment windows look up by
/// accession number, and the copy being imported with a QRV record.
#pragma once

#include <QString>

namespace q9::copies {

struct MetadataEjemplar {
    qint32 idficha = 0;
    qint32 ficha_no = 0;
    QString titulo;
    QString autor;
    QString editorial;
    QString isbn;
    QString clasificacion;
    /// The label look-ups: the library's name; the shipment list: its short name, or its
    /// name when that is empty.
    QString nombrebiblioteca;
    /// The label look-ups: the library's short name (or the collection's name); the
    /// shipment list: the library id as text.
    QString clavebiblioteca;
    qint32 idejemplar = 0;
    qint32 idbiblioteca = 0;
    qint32 idescuela = 0;
    qint32 idenviodpi = 0;
    QString no_adqui;
    qint16 tomo = 0;
    QString volumen;
    qint16 ejemplar = 0;
    qint16 accesible = 0;
    qint16 marca = 0;
    qint16 revanio = 0;
    qint32 revvol = 0;
    qint32 revnum = 0;
    qint32 revejemplar = 0;
    QString revnotaejemplar;
    bool revnumespecial = false;
    qint32 idcoleccion = 0;
    qint32 idtipomaterial = 0;
    QString analista;

    // The names the shipment and label windows read the same fields by.
    const QString &biblioteca() const { return nombrebiblioteca; }  // short name, else name
    const QString &Titulo() const { return titulo; }
    const QString &Autor() const { return autor; }
    const QString &ISBN() const { return isbn; }
    const QString &Clasificacion() const { return clasificacion; }
    const QString &NomBIB() const { return nombrebiblioteca; }
    const QString &NOMBRECORTO() const { return clavebiblioteca; }
    const QString &numadqui() const { return no_adqui; }
    qint32 Ficha() const { return ficha_no; }
};

/// The label window's name for the same record.
using DatosEtiquetaEjemplar = MetadataEjemplar;

}  // namespace q9::copies
