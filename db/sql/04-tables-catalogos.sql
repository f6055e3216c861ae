-- catalogos: libraries, schools, collections, material types, authorities,
-- references, analysts, languages and countries.
-- bibliotecas, escuelas and colecciones are edited by ordinal position: keep the column order.

CREATE TABLE IF NOT EXISTS catalogos.bibliotecas (
  idbiblioteca integer NOT NULL,
  nombre       character varying(100) NOT NULL,
  nombrecorto  character varying(25),
  director     character varying(60),
  telefono     character varying(20),
  correo       character varying(60),
  CONSTRAINT bibliotecas_pkey PRIMARY KEY (idbiblioteca)
);

-- No cascade: changing or deleting a library that a school uses must fail (23503).
CREATE TABLE IF NOT EXISTS catalogos.escuelas (
  idescuela    integer NOT NULL,
  nombre       character varying(100) NOT NULL,
  nombrecorto  character varying(25),
  responsable  character varying(60),
  correo       character varying(60),
  idbiblioteca integer NOT NULL,
  CONSTRAINT escuelas_pkey PRIMARY KEY (idescuela),
  CONSTRAINT escuelas_idbiblioteca_fkey FOREIGN KEY (idbiblioteca)
    REFERENCES catalogos.bibliotecas (idbiblioteca)
);

CREATE TABLE IF NOT EXISTS catalogos.colecciones (
  idcoleccion integer NOT NULL,
  nombre      character varying(60) NOT NULL,
  ubicacion   character varying(60),
  descripcion character varying(200),
  CONSTRAINT colecciones_pkey PRIMARY KEY (idcoleccion)
);

CREATE TABLE IF NOT EXISTS catalogos.tiposmateriales (
  idtipomaterial integer NOT NULL,
  nombre         character varying(60) NOT NULL,
  CONSTRAINT tiposmateriales_pkey PRIMARY KEY (idtipomaterial)
);

CREATE TABLE IF NOT EXISTS catalogos.autoridades (
  idautoridad integer NOT NULL DEFAULT nextval('catalogos.autoridades_idautoridad_seq'),
  contenido   text,
  tabla       character(1),
  apellidos   text,
  nombre      text,
  CONSTRAINT autoridades_pkey PRIMARY KEY (idautoridad)
);
ALTER SEQUENCE catalogos.autoridades_idautoridad_seq OWNED BY catalogos.autoridades.idautoridad;

CREATE TABLE IF NOT EXISTS catalogos.referencias (
  idreferencia integer NOT NULL DEFAULT nextval('catalogos.referencias_idreferencia_seq'),
  tipo         character(1),
  texto        text,
  tabla        character(1),
  posicion     integer,
  idpadre      integer,
  CONSTRAINT referencias_pkey PRIMARY KEY (idreferencia)
);
ALTER SEQUENCE catalogos.referencias_idreferencia_seq OWNED BY catalogos.referencias.idreferencia;

-- clave: the scrambled rights string (two hexadecimal digits per character).
CREATE TABLE IF NOT EXISTS catalogos.analistas (
  idanalista   serial NOT NULL,
  usuario      character varying(10) NOT NULL,
  nombre       character varying(100),
  clave        text,
  idbiblioteca integer,
  CONSTRAINT analistas_pkey PRIMARY KEY (idanalista),
  CONSTRAINT analistas_usuario_key UNIQUE (usuario)
);

-- Codes stored trimmed and in lower case ('spa', 'mx').
CREATE TABLE IF NOT EXISTS catalogos.idiomas (
  clave  character varying(3) NOT NULL,
  idioma character varying(60) NOT NULL,
  CONSTRAINT idiomas_pkey PRIMARY KEY (clave)
);

CREATE TABLE IF NOT EXISTS catalogos.paises (
  clave character varying(3) NOT NULL,
  pais  character varying(60) NOT NULL,
  CONSTRAINT paises_pkey PRIMARY KEY (clave)
);
