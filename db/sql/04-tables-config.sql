-- config_quirva: configuration keys, table versions, capture formats.

-- Several rows per key are tolerated by the readers, so no unique constraint on descripcion.
CREATE TABLE IF NOT EXISTS config_quirva.configuracion (
  id          serial NOT NULL,
  descripcion text NOT NULL,
  valor       text,
  CONSTRAINT configuracion_pkey PRIMARY KEY (id)
);

CREATE TABLE IF NOT EXISTS config_quirva.tablaver (
  esquema text NOT NULL,
  tabla   text NOT NULL,
  fecha   date,
  usuario character varying(10),
  version integer NOT NULL,
  CONSTRAINT tablaver_pkey PRIMARY KEY (esquema, tabla)
);

-- idformato is numbered max + 1 by the format editor and must stay below 32768.
CREATE TABLE IF NOT EXISTS config_quirva.formatoscaptura (
  idformato     integer NOT NULL,
  clave         character varying(6) NOT NULL,
  descripcion   character varying(60),
  etiquetas     character varying(250),
  modulo        character(1),
  tipomaterial  integer NOT NULL,
  tipoformato   character(1) NOT NULL,
  upropietario  character varying(10),
  fechacreacion timestamp without time zone,
  umodifica     character varying(20),
  fechamod      timestamp without time zone,
  CONSTRAINT formatoscaptura_pkey PRIMARY KEY (idformato)
);
