-- Tables of the sibling modules (acquisitions, loans, inventory) that this module
-- reads or writes. In production they already exist and belong to those modules:
-- here they are created only when missing, with just the columns used, and an
-- existing table is never altered.

-- Acquisitions
CREATE TABLE IF NOT EXISTS adquis.envios (
  idenvio              integer NOT NULL,
  fechaenvio           timestamp without time zone,
  numtitulos           integer,
  numejemplares        integer,
  solicitudesincluidas text,
  notas                text,
  estado               character varying(3),
  CONSTRAINT envios_pkey PRIMARY KEY (idenvio)
);

CREATE TABLE IF NOT EXISTS adquis.ejemplaresdetalle (
  idejemplar         bigint NOT NULL,
  iditem             integer,
  numadqui           character varying(20),
  idenvio            integer,
  idrecepdpi         integer,
  fecharecepdpi      timestamp without time zone,
  estado             character varying(3),
  tienematcomp       boolean DEFAULT false,
  notas              text,
  idsolicitud        integer,
  iddonacion         integer,
  solicitudodonacion character(1),
  idmatcomp          integer,
  CONSTRAINT ejemplaresdetalle_pkey PRIMARY KEY (idejemplar)
);

CREATE TABLE IF NOT EXISTS adquis.trazabilidadadq (
  idejemplar           bigint,
  numadqui             character varying(20),
  idbiblioteca         integer,
  idescuela            integer,
  idfinanciamiento     integer,
  idsolicitud          integer,
  idcotizacion         integer,
  idpedido             integer,
  idenvio              integer,
  fechasolicitud       timestamp without time zone,
  fechacotizacion      timestamp without time zone,
  fechapedido          timestamp without time zone,
  fecharecepfisica     timestamp without time zone,
  fechacapturaejemplar timestamp without time zone,
  fechaenvio           timestamp without time zone
);

CREATE TABLE IF NOT EXISTS adquis.trazabilidaddon (
  idejemplar           bigint,
  numadqui             character varying(20),
  idbiblioteca         integer,
  idescuela            integer,
  idfinanciamiento     integer,
  iddonacion           integer,
  idcotizacion         integer,
  idpedido             integer,
  idenvio              integer,
  fechasolicitud       timestamp without time zone,
  fechacotizacion      timestamp without time zone,
  fechapedido          timestamp without time zone,
  fecharecepfisica     timestamp without time zone,
  fechacapturaejemplar timestamp without time zone,
  fechaenvio           timestamp without time zone
);

CREATE TABLE IF NOT EXISTS adquis.titulosdetalle (
  iditem       integer NOT NULL,
  isbn         character varying(20),
  idtitulo     integer,
  idautor      integer,
  ideditorial  integer,
  edicion      character varying(20),
  tipomaterial integer,
  idsolicitud  integer,
  iddonacion   integer,
  CONSTRAINT titulosdetalle_pkey PRIMARY KEY (iditem)
);

CREATE TABLE IF NOT EXISTS adquis.solicitudes (
  idsolicitud  integer NOT NULL,
  idbiblioteca integer,
  idescuela    integer,
  CONSTRAINT solicitudes_pkey PRIMARY KEY (idsolicitud)
);

CREATE TABLE IF NOT EXISTS adquis.donaciones (
  iddonacion    integer NOT NULL,
  idbiblioteca  integer,
  idinstitucion integer,
  CONSTRAINT donaciones_pkey PRIMARY KEY (iddonacion)
);

CREATE TABLE IF NOT EXISTS adquis.financiamientos (
  idfinanciamiento integer NOT NULL,
  nombre           character varying(100),
  CONSTRAINT financiamientos_pkey PRIMARY KEY (idfinanciamiento)
);

CREATE TABLE IF NOT EXISTS adquis.listadotitulos (
  iditem    integer,
  titulo    text,
  autor     text,
  editorial text,
  isbn      text,
  edicion   character varying(20)
);

CREATE TABLE IF NOT EXISTS adquis.listadotitulosdonaciones (
  iditem    integer,
  titulo    text,
  autor     text,
  editorial text
);

CREATE TABLE IF NOT EXISTS adquis.titulosdonaciones (
  iditem    integer,
  titulo    text,
  autor     text,
  editorial text,
  isbn      text,
  edicion   character varying(20)
);

CREATE TABLE IF NOT EXISTS adquis.materialcomplementario (
  idmatcomp integer NOT NULL,
  titulo    text,
  CONSTRAINT materialcomplementario_pkey PRIMARY KEY (idmatcomp)
);

-- Acquisition catalogues kept in catalogos
CREATE TABLE IF NOT EXISTS catalogos.adquis_autoridades (
  iddescriptor integer NOT NULL,
  descriptor   text,
  tipo_aut     character varying(1),
  CONSTRAINT adquis_autoridades_pkey PRIMARY KEY (iddescriptor)
);

CREATE TABLE IF NOT EXISTS catalogos.editoriales (
  ideditorial   integer NOT NULL,
  nombre        character varying(100),
  representante character varying(100),
  CONSTRAINT editoriales_pkey PRIMARY KEY (ideditorial)
);

-- Loans
CREATE TABLE IF NOT EXISTS prestamo.prestamos (
  no_adqui      character varying(20),
  idbiblioteca  integer,
  no_cuenta     character varying(20),
  titulo        text,
  f_prestamo    timestamp without time zone,
  f_entrega     timestamp without time zone,
  alertas       integer,
  f_alerta      timestamp without time zone,
  tipo_prestamo character varying(2)
);

CREATE TABLE IF NOT EXISTS prestamo.reservaciones (
  idreservacion serial NOT NULL,
  no_adqui      character varying(20),
  idbiblioteca  integer,
  activa        boolean,
  fecha_fin     timestamp without time zone,
  usuario       character varying(20),
  CONSTRAINT reservaciones_pkey PRIMARY KEY (idreservacion)
);

CREATE TABLE IF NOT EXISTS prestamo.no_laborables (
  dia date NOT NULL,
  CONSTRAINT no_laborables_pkey PRIMARY KEY (dia)
);

-- Inventory (read only by fixed report texts)
CREATE TABLE IF NOT EXISTS inventarios.inventarios (
  idinventario bigint NOT NULL,
  activo       boolean,
  CONSTRAINT inventarios_pkey PRIMARY KEY (idinventario)
);

CREATE TABLE IF NOT EXISTS inventarios.detalleejemplares (
  idinventario   bigint,
  idejemplar     bigint,
  no_adqui       character varying(20),
  titulo         text,
  autor          text,
  clasificacion  text,
  editorial      text,
  ejemplar       integer,
  volumen        character varying(10),
  tomo           integer,
  idbiblioteca   integer,
  idtipomaterial integer,
  idcoleccion    integer,
  ficha_no       integer
);

CREATE TABLE IF NOT EXISTS inventarios.ejemplaresinventariados (
  idinventario      bigint,
  idejemplar        bigint,
  no_adqui          character varying(20),
  analista          character varying(10),
  fechainventariado timestamp without time zone
);

CREATE TABLE IF NOT EXISTS inventarios.ejemplaresaborrar (
  idinventario    bigint,
  idejemplar      bigint,
  no_adqui        character varying(20),
  esdescarte      boolean,
  analista        character varying(10),
  fechaeliminado  timestamp without time zone
);

-- Services module: the lending computers and their agents' port (read only here,
-- by the station link and monitor of the main bar, which never start in this module).
CREATE TABLE IF NOT EXISTS catalogos.computadoras (
  idcomputadora integer NOT NULL,
  direccionip   character varying(50) DEFAULT '',
  disponible    boolean DEFAULT true,
  CONSTRAINT computadoras_pkey PRIMARY KEY (idcomputadora)
);

CREATE TABLE IF NOT EXISTS servicios.configuracion (
  puerto     integer,
  vecesautop integer,
  habilitado boolean DEFAULT false
);

CREATE TABLE IF NOT EXISTS servicios.prestamos (
  no_cuenta     character varying(20),
  idcomputadora integer,
  tipoprestamo  integer
);

-- Loans module: borrowers and the e-mail alert rows of its mail service.
CREATE TABLE IF NOT EXISTS catalogos.usuarios (
  no_cuenta character varying(20) NOT NULL,
  nombre    text,
  correo    text,
  CONSTRAINT usuarios_pkey PRIMARY KEY (no_cuenta)
);

CREATE TABLE IF NOT EXISTS prestamo.alertas (
  idalerta  serial NOT NULL,
  tipo      integer,
  auto      boolean DEFAULT false,
  analista  character varying(10),
  f_envio   timestamp without time zone,
  f_entrega timestamp without time zone,
  no_cuenta character varying(20),
  email     text,
  detalle   text,
  asunto    text,
  enviado   boolean DEFAULT false,
  CONSTRAINT alertas_pkey PRIMARY KEY (idalerta)
);

-- An address with one "@", a name before it and a dotted domain after it.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
                  WHERE n.nspname = 'prestamo' AND p.proname = 'is_emailaddress') THEN
    CREATE FUNCTION prestamo.is_emailaddress(text) RETURNS boolean
      LANGUAGE sql IMMUTABLE
      AS $f$SELECT coalesce($1 ~ '^[^@[:space:]]+@[^@[:space:]]+\.[^@[:space:]]+$', false)$f$;
  END IF;
END
$$;
