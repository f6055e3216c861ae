-- Accent folding used by the searches and by the expression indexes
-- (IMMUTABLE is required for those indexes). ñ and every other character stay.
CREATE OR REPLACE FUNCTION analisis.sinacentos(termino text) RETURNS text AS
'select translate($1,''áéíóúÁÉÍÓÚäëïöüÄËÏÖÜ'',''aeiouAEIOUaeiouAEIOU''); '
LANGUAGE sql IMMUTABLE;
