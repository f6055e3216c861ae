-- analisis: records, tag rows, copies, holdings, processing tasks, shipments,
-- activity log, cross references and the purge work table.

-- One row per record. fichas_idficha_idx (06-indexes.sql) is its key; there is
-- deliberately no unique (idbiblioteca, ficha_no): a number may be reused under
-- another material type.
CREATE TABLE IF NOT EXISTS analisis.fichas (
  idficha            integer NOT NULL DEFAULT nextval('analisis.fichas_idficha_seq'),
  ficha_no           integer,
  idbiblioteca       integer,
  idtipomaterial     integer,
  tipoficha          character(1),
  estatus            character varying(5),
  titulo             text,
  autor              text,
  editorial          text,
  isbn               text,
  clasificacion      text,
  fecha1             integer,
  fecha2             integer,
  lugarpub           character varying(3),
  idiomapub          character varying(3),
  fechacaptura       timestamp without time zone,
  idholding          integer,
  esvisibleconsultas boolean DEFAULT false
);
ALTER SEQUENCE analisis.fichas_idficha_seq OWNED BY analisis.fichas.idficha;

-- One row per subfield. No foreign key to fichas: the tag backup and the
-- import placeholders rely on loose keys. idxfti feeds the full-text filter.
CREATE TABLE IF NOT EXISTS analisis.etiquetasmarc (
  idregistro     integer NOT NULL DEFAULT nextval('analisis.etiquetasmarc_idregistro_seq'),
  idficha        integer,
  numetiqueta    integer,
  indicador1     character(1),
  indicador2     character(1),
  subcampo       character(1),
  contenido      text,
  idlink         bigint,
  tabla          character(2) DEFAULT NULL,
  jerarquia      integer,
  posicion       integer,
  etiquetasinfo  text,
  tipo           integer,
  registroactivo boolean DEFAULT true,
  idxfti         tsvector GENERATED ALWAYS AS
                   (to_tsvector('public.espanol'::regconfig, COALESCE(etiquetasinfo, contenido, ''))) STORED,
  CONSTRAINT etiquetasmarc_pkey PRIMARY KEY (idregistro)
);
ALTER SEQUENCE analisis.etiquetasmarc_idregistro_seq OWNED BY analisis.etiquetasmarc.idregistro;

-- One row per copy. idejemplar usually repeats the id of the copy's task row,
-- so it is not unique; (no_adqui, idbiblioteca) is.
CREATE TABLE IF NOT EXISTS analisis.ejemplares (
  idejemplar      integer DEFAULT nextval('analisis.ejemplares_idejemplar_seq'),
  idficha         integer,
  ficha_no        integer,
  no_adqui        character varying(20),
  fechaingreso    timestamp without time zone,
  analista        character varying(10),
  idbiblioteca    integer,
  idescuela       integer,
  idcoleccion     integer,
  accesible       integer,
  ejemplar        integer,
  volumen         character varying(10) DEFAULT '0',
  tomo            integer,
  revanio         integer,
  revvol          integer,
  revnum          integer,
  revejemplar     integer,
  revnumespecial  boolean,
  revnotaejemplar text,
  idholding       integer,
  esmatcomp       boolean DEFAULT false,
  idmatcomp       integer DEFAULT NULL,
  idtipomaterial  integer DEFAULT NULL,
  CONSTRAINT ejemplares_no_adqui_idbiblioteca_key UNIQUE (no_adqui, idbiblioteca)
);
ALTER SEQUENCE analisis.ejemplares_idejemplar_seq OWNED BY analisis.ejemplares.idejemplar;

-- One row per serial issue and library. numesp is '' for a regular issue.
CREATE TABLE IF NOT EXISTS analisis.holdings (
  idholding    integer NOT NULL DEFAULT nextval('analisis.holdings_idholding_seq'),
  idbiblioteca integer,
  idficha      integer,
  anio         integer,
  vol          integer,
  num          integer,
  fechacaptura timestamp without time zone,
  numesp       character(200) NOT NULL DEFAULT '',
  CONSTRAINT holdings_pkey PRIMARY KEY (idholding)
);
ALTER SEQUENCE analisis.holdings_idholding_seq OWNED BY analisis.holdings.idholding;

-- Processing task, one row per received copy (32 columns; the archive
-- statements copy 31 of them in this order).
CREATE TABLE IF NOT EXISTS analisis.ejemplaresdetallesdpi (
  idejemplar                   bigint NOT NULL DEFAULT nextval('analisis.ejemplaresdetallesdpi_idejemplar_seq'),
  idejemplaradqui              bigint,
  numadqui                     character varying(20),
  idficha                      bigint,
  ficha_no                     bigint,
  idbiblioteca                 bigint,
  idescuela                    bigint,
  idfinanciamiento             bigint,
  idsolicitudadqui             bigint,
  idcotizacionadqui            bigint,
  idpedidoadqui                bigint,
  idenvioadqui                 bigint,
  idrecepciondpi               bigint,
  idenviodpi                   bigint,
  idrecepcionbib               bigint,
  fechasolicitudadqui          timestamp without time zone,
  fechacotizacionadqui         timestamp without time zone,
  fechapedidoadqui             timestamp without time zone,
  fecharecepcionadqui          timestamp without time zone,
  fechacapturanumadqui         timestamp without time zone,
  fechaenvioadqui              timestamp without time zone,
  fecharecepciondpi            timestamp without time zone,
  fecharegistroenfichadpi      timestamp without time zone,
  fechamodificacionenfichadpi  timestamp without time zone,
  fechaenviodpi                timestamp without time zone,
  fecharecepcionbib            timestamp without time zone,
  idanalistarecepciondpi       character varying(10),
  idanalistaasignado           character varying(10),
  idanalistaregistroenfichadpi character varying(10),
  idanalistaenviodpi           character varying(10),
  tiposoldon                   character varying(3) DEFAULT 'S',
  origen                       character varying(10),
  CONSTRAINT ejemplaresdetallesdpi_pkey PRIMARY KEY (idejemplar)
);
ALTER SEQUENCE analisis.ejemplaresdetallesdpi_idejemplar_seq OWNED BY analisis.ejemplaresdetallesdpi.idejemplar;

CREATE TABLE IF NOT EXISTS analisis.recepcionesdpi (
  idrecepciondpi    integer NOT NULL DEFAULT nextval('analisis.recepcionesdpi_idrecepciondpi_seq'),
  fecharecepciondpi timestamp without time zone,
  numtitulos        integer,
  numejemplares     integer,
  notas             text,
  idrecibidor       character varying(10),
  CONSTRAINT recepcionesdpi_pkey PRIMARY KEY (idrecepciondpi)
);
ALTER SEQUENCE analisis.recepcionesdpi_idrecepciondpi_seq OWNED BY analisis.recepcionesdpi.idrecepciondpi;

-- Archive of task rows of purged or deleted copies.
CREATE TABLE IF NOT EXISTS analisis.depurados (
  iddepurado                   serial NOT NULL,
  idejemplar                   bigint NOT NULL,
  idejemplaradqui              bigint,
  numadqui                     character varying(20),
  idficha                      bigint,
  ficha_no                     bigint,
  idbiblioteca                 bigint,
  idescuela                    bigint,
  idfinanciamiento             bigint,
  idsolicitudadqui             bigint,
  idcotizacionadqui            bigint,
  idpedidoadqui                bigint,
  idenvioadqui                 bigint,
  idrecepciondpi               bigint,
  idenviodpi                   bigint,
  idrecepcionbib               bigint,
  fechasolicitudadqui          timestamp without time zone,
  fechacotizacionadqui         timestamp without time zone,
  fechapedidoadqui             timestamp without time zone,
  fecharecepcionadqui          timestamp without time zone,
  fechacapturanumadqui         timestamp without time zone,
  fechaenvioadqui              timestamp without time zone,
  fecharecepciondpi            timestamp without time zone,
  fecharegistroenfichadpi      timestamp without time zone,
  fechamodificacionenfichadpi  timestamp without time zone,
  fechaenviodpi                timestamp without time zone,
  fecharecepcionbib            timestamp without time zone,
  idanalistarecepciondpi       character varying(10),
  idanalistaasignado           character varying(10),
  idanalistaregistroenfichadpi character varying(10),
  idanalistaenviodpi           character varying(10),
  tiposoldon                   character varying(3) DEFAULT 'S'::character varying,
  origen                       character varying(10),
  CONSTRAINT pk_depurados PRIMARY KEY (iddepurado)
);

-- One row per shipment, numbered max + 1 by the writer (no sequence).
CREATE TABLE IF NOT EXISTS analisis.enviosdpi (
  idenviodpi    bigint NOT NULL,
  idbiblioteca  integer,
  fechaenviodpi timestamp without time zone,
  idenviador    character varying(10),
  numtitulos    integer,
  numejemplares integer,
  frecibiobib   timestamp without time zone,
  notas         character varying(255),
  CONSTRAINT enviosdpi_pkey PRIMARY KEY (idenviodpi)
);

-- Activity log. The purge inserts by position: the first twelve columns and
-- their order are fixed.
CREATE TABLE IF NOT EXISTS analisis.productividad (
  id           bigint NOT NULL DEFAULT nextval('analisis.productividad_id_seq'),
  analista     character varying(10),
  fecha        timestamp without time zone,
  operacion    character varying(10),
  descripcion  text,
  ficha_no     integer,
  idbiblioteca integer,
  numadqui     character varying(20) DEFAULT NULL,
  idinterno    integer DEFAULT NULL,
  tabla        character varying(50) DEFAULT NULL,
  tipomov      character(1) DEFAULT 'B'::bpchar,
  modulo       integer,
  CONSTRAINT productividad_pkey PRIMARY KEY (id)
);
ALTER SEQUENCE analisis.productividad_id_seq OWNED BY analisis.productividad.id;

-- Cross-reference table, filled by INSERT ... SELECT * (column order fixed).
-- Its ids come from analisis.crossref_id_seq inside the SELECTs.
CREATE TABLE IF NOT EXISTS analisis.crossref (
  id           bigint,
  letra        text,
  contenido    text,
  sub1         text,
  sub2         text,
  sub3         text,
  sub4         text,
  ficha_no     bigint,
  idficha      bigint,
  idbiblioteca integer,
  idautoridad  bigint,
  idref1       bigint,
  numetiqueta  integer,
  posicion     integer,
  jerarquia    integer,
  idref2       bigint,
  idref3       bigint,
  idref4       bigint,
  tabla        character varying(2)
);

-- Shared purge work table; the purge only empties and refills it.
CREATE TABLE IF NOT EXISTS analisis.zzdepura_acervo ( idinventario bigint, idbiblioteca bigint, idejemplar bigint, no_adqui character varying(20),idficha bigint,ficha_no bigint,esdescarte boolean DEFAULT false);

-- Digital library of the home site; only reached when the home-site prefix is configured.
CREATE TABLE IF NOT EXISTS analisis.elibrary_manifestations (
  ficha_id integer,
  no_adqui bigint,
  isbn     text
);
