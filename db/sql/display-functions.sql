CREATE OR REPLACE FUNCTION analisis.referenciacatalogos2(text,bigint,text) RETURNS text AS 
$BODY$ --$1 contenido, $2 idlink, $3 tabla 
DECLARE
  posicion1 integer;
  posicion2 integer;
  cadena1 text;
  cadena2 text;
  cadena3 text;
BEGIN
  posicion1 := position('@@' in $1);
  cadena1 := $1;
  IF posicion1 > 0 THEN
    posicion2 := position('!' in $1);
    -- a marker whose first "!" does not follow its "@@" is left as stored
    IF posicion2 < posicion1 THEN
      RETURN $1;
    END IF;
    cadena1 := '';
    IF posicion1 > 1 THEN
      cadena1 := substr($1, 1, posicion1 - 1);
    END IF;
    cadena2 := substr($1, posicion1, posicion2 - posicion1 + 1);
    cadena3 := substr($1, posicion2 + 1);
    cadena1 := cadena1 || analisis.catalogos2($2, $3, cadena2) || cadena3;
  END IF;
  RETURN cadena1;
END;
$BODY$ LANGUAGE plpgsql VOLATILE;
CREATE OR REPLACE FUNCTION analisis.catalogos2(bigint,text,text) RETURNS text AS $BODY$ -- $1 idautoridad , $2 tabla, $3 texto original 
DECLARE
  resultado text;
  tabla1 text;
  registro text;
  nulo boolean := false;
BEGIN
  tabla1 := $2;
  IF tabla1 = 'R' THEN
    SELECT texto INTO registro FROM catalogos.referencias WHERE idreferencia = $1;
  ELSE
    SELECT contenido INTO registro FROM catalogos.autoridades WHERE tabla = tabla1 AND idautoridad = $1;
  END IF;
  registro := trim(registro);
  IF registro IS NULL THEN
    nulo := true;
  END IF;
  IF nulo OR length(registro) = 0 THEN
    resultado := $3;
  ELSE
    resultado := registro;
  END IF;
  RETURN resultado;
END;
$BODY$ LANGUAGE plpgsql VOLATILE;
