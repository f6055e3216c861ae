-- indizados (word index), reportes (templates and report catalogue), metadata.

-- Created here so that no user needs to create them at the first index run.
CREATE TABLE IF NOT EXISTS indizados.palabras (
  id serial PRIMARY KEY NOT NULL,
  idficha integer NOT NULL, ficha_no integer NOT NULL, idbiblioteca integer NOT NULL,
  palabra varchar(30) NOT NULL, campo integer NOT NULL, subcampo char(1) NOT NULL,
  tipo integer NOT NULL, tipomat integer NOT NULL,
  poscampo integer not null, posficha integer not null,
  accesible  integer DEFAULT 3, peso real  DEFAULT NULL, ranking real  DEFAULT NULL );

CREATE TABLE IF NOT EXISTS indizados.estat (
  id serial PRIMARY KEY NOT NULL,
  numtitulos bigint DEFAULT 0,
  numejemplares bigint DEFAULT 0,
  fechaindizado timestamp without time zone NOT NULL,
  tipoindizado char(2) DEFAULT 'FI',
  idanalista character varying(10) DEFAULT NULL);

-- View templates (XSL), the report schema (XSD) and other stored templates.
CREATE TABLE IF NOT EXISTS reportes.plantillas (
  idplantilla serial NOT NULL,
  idmodulo    integer,
  nombre      character varying(30) NOT NULL,
  plantilla   text,
  version     integer,
  CONSTRAINT plantillas_pkey PRIMARY KEY (idplantilla)
);

CREATE TABLE IF NOT EXISTS reportes.modulos (
  idmodulo integer NOT NULL,
  modulo   character varying(60),
  CONSTRAINT modulos_pkey PRIMARY KEY (idmodulo)
);

CREATE TABLE IF NOT EXISTS reportes.seccion (
  idseccion integer NOT NULL,
  seccion   character varying(60),
  idmodulo  integer,
  CONSTRAINT seccion_pkey PRIMARY KEY (idseccion)
);

-- reporte holds the whole report definition document.
CREATE TABLE IF NOT EXISTS reportes.reporte (
  idreporte serial NOT NULL,
  nombre    character varying(100),
  reporte   text,
  idseccion integer,
  CONSTRAINT reporte_pkey PRIMARY KEY (idreporte)
);

-- Spanish names of the MARC 21 subfields, offered by the tag-entry assistant.
CREATE TABLE IF NOT EXISTS metadata.marcsubfields (
  tagfield        character varying(3) NOT NULL,
  tagsubfield     character(1) NOT NULL,
  subfieldname_sp character varying(200),
  mostrar         boolean DEFAULT true,
  CONSTRAINT marcsubfields_pkey PRIMARY KEY (tagfield, tagsubfield)
);
