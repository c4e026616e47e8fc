#!/usr/bin/env python3
"""Writes the help pages of ZEFT 3D in English and Spanish: a contents page
and one short page per help topic, with the Qt Help project (.qhp) that
qhelpgenerator compiles into zeft3d_en.qch and zeft3d_es.qch. Each topic page
carries its topic number as a keyword id, so the program opens it by number.

usage: gen_help.py OUT_DIR   (writes OUT_DIR/en/... and OUT_DIR/es/...)"""
import html
import os
import sys

GROUPS = {
    1: ("Pointer and view", "Puntero y vista"),
    2: ("Points and coordinates", "Puntos y coordenadas"),
    3: ("Lines and curves", "Rectas y curvas"),
    4: ("Surfaces and solids", "Superficies y cuerpos"),
    5: ("Derived constructions", "Construcciones derivadas"),
    6: ("Transformations", "Transformaciones"),
    7: ("Measures and calculator", "Medidas y calculadora"),
    8: ("Editing, text, macros, animation and iteration", "Edición, texto, macros, animación e iteración"),
}

# topic: (English title, English text, Spanish title, Spanish text)
TOPICS = {
    1001: ("Pointer",
           "Click an element to select it; hold Ctrl to add to the selection. Drag a free point to move it "
           "and everything built on it follows. Numbers, texts and buttons move with the mouse or the arrow keys; "
           "plus and minus step a selected free number.",
           "Puntero",
           "Pulse sobre un elemento para seleccionarlo; con Ctrl se añade a la selección. Arrastre un punto libre "
           "y todo lo construido sobre él lo sigue. Números, textos y botones se mueven con el ratón o las flechas; "
           "más y menos cambian el número libre seleccionado."),
    1002: ("Pan", "Drag in the view to slide the whole scene up, down and sideways.",
           "Desplazar", "Arrastre en la vista para mover toda la escena arriba, abajo y a los lados."),
    1003: ("Zoom", "Drag up to come nearer to the scene, down to move away from it.",
           "Zoom", "Arrastre hacia arriba para acercarse a la escena y hacia abajo para alejarse."),
    1004: ("Rotate view", "Drag to turn the scene about its centre. The View menu also offers the standard views "
           "and an automatic rotation.",
           "Girar la vista", "Arrastre para girar la escena alrededor de su centro. El menú Ver ofrece también las "
           "vistas estándar y un giro automático."),
    2001: ("Free point", "Click in space to place a point on the work plane under the mouse; hold Shift to move "
           "it up or down instead. A click on a line, curve or surface places a point that stays on it.",
           "Punto libre", "Pulse en el espacio para poner un punto en el plano de trabajo bajo el ratón; con "
           "Mayúsculas se mueve hacia arriba o abajo. Pulsando sobre una recta, curva o superficie el punto queda "
           "sobre ella."),
    2002: ("Intersection point", "Click two elements that cross, or the place where they cross, to make their "
           "intersection points.",
           "Punto de intersección", "Pulse dos elementos que se cortan, o el lugar donde se cortan, para crear "
           "sus puntos de intersección."),
    2003: ("Plot points", "Each click in space leaves a free point, until another tool is chosen.",
           "Trazar puntos", "Cada pulsación en el espacio deja un punto libre, hasta que se elija otra herramienta."),
    2004: ("Point by coordinates", "Type the three coordinates of a new point, as numbers or formulas.",
           "Punto por coordenadas", "Escriba las tres coordenadas de un punto nuevo, como números o fórmulas."),
    2005: ("Coordinates", "Click a point or a vector to show its coordinates in the view; they follow it when "
           "it moves.",
           "Coordenadas", "Pulse un punto o un vector para mostrar sus coordenadas en la vista; cambian cuando "
           "se mueve."),
    3001: ("Vector", "Click the origin and then the end of the vector.",
           "Vector", "Pulse el origen y luego el extremo del vector."),
    3002: ("Segment", "Click the two end points of the segment.",
           "Segmento", "Pulse los dos extremos del segmento."),
    3003: ("Line", "Click two points of the line.", "Recta", "Pulse dos puntos de la recta."),
    3004: ("Ray", "Click the origin of the ray and then a point it passes through.",
           "Semirrecta", "Pulse el origen de la semirrecta y luego un punto por el que pasa."),
    3005: ("Circle", "Click the centre, a point of the circle and a third point that fixes its plane; or pick "
           "three points of the circle.",
           "Circunferencia", "Pulse el centro, un punto de la circunferencia y un tercer punto que fija su plano; "
           "o elija tres puntos de ella."),
    3006: ("Intersection line", "Click two planes to make the line where they meet.",
           "Recta intersección", "Pulse dos planos para crear la recta en la que se cortan."),
    3007: ("Arc", "Click three points: the start, a point on the way and the end of the arc.",
           "Arco", "Pulse tres puntos: el comienzo, un punto intermedio y el final del arco."),
    3008: ("Conic", "Click five points in one plane; the conic through them is drawn and named by its kind.",
           "Cónica", "Pulse cinco puntos de un plano; se dibuja la cónica que pasa por ellos con el nombre de su tipo."),
    4001: ("Plane", "Click three points, or a point and a line, that the plane passes through.",
           "Plano", "Pulse tres puntos, o un punto y una recta, por los que pasa el plano."),
    4002: ("Polygon", "Click the vertices in order and click the first one again to close the polygon.",
           "Polígono", "Pulse los vértices en orden y otra vez el primero para cerrar el polígono."),
    4003: ("Regular polygon", "Choose the number of sides, then click the centre, a vertex and a point of its plane.",
           "Polígono regular", "Elija el número de lados y pulse el centro, un vértice y un punto de su plano."),
    4004: ("Sphere", "Click the centre and a point of the sphere.",
           "Esfera", "Pulse el centro y un punto de la esfera."),
    4005: ("Regular polyhedron", "Choose one of the five regular solids, then click the points that fix its "
           "first face.",
           "Poliedro regular", "Elija uno de los cinco poliedros regulares y pulse los puntos que fijan su "
           "primera cara."),
    4006: ("Cylinder", "Click the centres of the two bases and a point of the surface.",
           "Cilindro", "Pulse los centros de las dos bases y un punto de la superficie."),
    4007: ("Cone", "Click the apex, the centre of the base and a point of the base circle.",
           "Cono", "Pulse el vértice, el centro de la base y un punto de la circunferencia de la base."),
    4500: ("Locus", "Click a point that lies on an object and then the element whose trace you want: the "
           "program moves the first point along its object and draws the curve or surface the second one sweeps.",
           "Lugar geométrico", "Pulse un punto que está sobre un objeto y luego el elemento cuya traza desea: el "
           "programa recorre el objeto con el primer punto y dibuja la curva o superficie que describe el segundo."),
    5001: ("Midpoint", "Click two points, or a segment, to make its midpoint.",
           "Punto medio", "Pulse dos puntos, o un segmento, para crear su punto medio."),
    5002: ("Bisector plane", "Click two points to make the plane of the points equally far from both.",
           "Plano mediador", "Pulse dos puntos para crear el plano de los puntos que están a igual distancia de ambos."),
    5003: ("Parallel", "Click a point and a line or plane: the parallel through the point is made.",
           "Paralela", "Pulse un punto y una recta o un plano: se crea la paralela por el punto."),
    5004: ("Perpendicular", "Click a point and a line or plane: the perpendicular through the point is made.",
           "Perpendicular", "Pulse un punto y una recta o un plano: se crea la perpendicular por el punto."),
    5005: ("Centre of a circle", "Click a circle, arc, sphere or conic to mark its centre.",
           "Centro", "Pulse una circunferencia, arco, esfera o cónica para marcar su centro."),
    5006: ("Vector sum", "Click two vectors and a point: their sum is drawn from that point.",
           "Suma de vectores", "Pulse dos vectores y un punto: su suma se dibuja desde ese punto."),
    6001: ("Central symmetry", "Click the element and then the centre of the symmetry.",
           "Simetría central", "Pulse el elemento y luego el centro de la simetría."),
    6002: ("Axial symmetry", "Click the element and then the line that is the axis.",
           "Simetría axial", "Pulse el elemento y luego la recta que hace de eje."),
    6003: ("Plane symmetry", "Click the element and then the mirror plane.",
           "Simetría especular", "Pulse el elemento y luego el plano espejo."),
    6004: ("Translation", "Click the element and then the vector it is moved by.",
           "Traslación", "Pulse el elemento y luego el vector de la traslación."),
    6005: ("Rotation", "Click the element, the axis line and the number that gives the angle.",
           "Giro", "Pulse el elemento, la recta del eje y el número que da el ángulo."),
    6010: ("Point moved by a number", "Click a point on an object and a number: a copy of the point is placed "
           "along the object by that amount.",
           "Punto desplazado por un número", "Pulse un punto sobre un objeto y un número: una copia del punto se "
           "coloca a lo largo del objeto según ese valor."),
    7001: ("Length", "Click a segment, two points, or a point and a line or plane to measure the distance.",
           "Longitud", "Pulse un segmento, dos puntos, o un punto y una recta o plano para medir la distancia."),
    7002: ("Angle", "Click three points, two lines or two planes to measure the angle between them.",
           "Ángulo", "Pulse tres puntos, dos rectas o dos planos para medir el ángulo que forman."),
    7003: ("Area", "Click a polygon, circle or other flat figure to measure its area.",
           "Área", "Pulse un polígono, una circunferencia u otra figura plana para medir su área."),
    7004: ("Volume", "Click a sphere, cylinder, cone or regular polyhedron to measure its volume.",
           "Volumen", "Pulse una esfera, cilindro, cono o poliedro regular para medir su volumen."),
    7010: ("Calculate", "Type a formula in the calculator; click numbers in the view to use them as letters. "
           "The result is a number that follows its inputs.",
           "Calcular", "Escriba una fórmula en la calculadora; pulse números de la vista para usarlos como letras. "
           "El resultado es un número que sigue a sus datos."),
    7011: ("Parameter", "Click a point on an object to get the number that says where it lies on it.",
           "Parámetro", "Pulse un punto sobre un objeto para obtener el número que indica dónde está en él."),
    8001: ("Text", "Click where the text goes and type it; fonts, sizes and colours can be mixed.",
           "Texto", "Pulse donde va el texto y escríbalo; se pueden mezclar tipos, tamaños y colores."),
    8002: ("Edit element", "Click an element to change its name, colour, size and other properties.",
           "Editar elemento", "Pulse un elemento para cambiar su nombre, color, tamaño y demás propiedades."),
    8003: ("Delete element", "Click an element to delete it together with everything built on it.",
           "Borrar elemento", "Pulse un elemento para borrarlo junto con todo lo construido sobre él."),
    8004: ("Hide/show", "Click an element to hide it, or a hidden one to show it again.",
           "Ocultar/mostrar", "Pulse un elemento para ocultarlo, o uno oculto para mostrarlo de nuevo."),
    8005: ("Redefine point", "Click a point and then the object it should lie on, or empty space to free it.",
           "Redefinir punto", "Pulse un punto y luego el objeto sobre el que debe estar, o el espacio para liberarlo."),
    8006: ("Hide/show button", "Click the elements the button hides and shows, then place the button.",
           "Botón ocultar/mostrar", "Pulse los elementos que el botón oculta y muestra, y luego coloque el botón."),
    8007: ("Movement button", "Click the numbers the button sets running, then place the button.",
           "Botón de movimiento", "Pulse los números que el botón pone en marcha y luego coloque el botón."),
    8010: ("Apply macro", "Choose a macro, then click the elements it asks for, in order.",
           "Aplicar macro", "Elija una macro y pulse los elementos que pide, en orden."),
    8011: ("Macro initial and final objects", "Click the elements a new macro starts from, then those it "
           "builds; the steps between them become the macro.",
           "Objetos iniciales y finales", "Pulse los elementos de los que parte una macro nueva y luego los que "
           "construye; los pasos entre ellos forman la macro."),
    8012: ("Applying a macro", "The macro waits for its next input; the status bar names the kind of element to "
           "click. Esc stops it.",
           "Aplicando una macro", "La macro espera su siguiente dato; la barra de estado indica qué elemento pulsar. "
           "Esc la detiene."),
    8020: ("Animation", "Pick free numbers and points on objects and let them run; speed and direction are set "
           "in the animation dialog.",
           "Animación", "Elija números libres y puntos sobre objetos y póngalos en marcha; la velocidad y el sentido "
           "se eligen en el diálogo de animación."),
    8025: ("Iteration", "Click the elements a construction step starts from and their images: the step is "
           "repeated on its own results as many times as you choose.",
           "Iteración", "Pulse los elementos de los que parte un paso de construcción y sus imágenes: el paso se "
           "repite sobre sus propios resultados las veces que elija."),
}

LANG = {
    "en": {"title": "ZEFT 3D Help", "contents": "Contents",
           "intro": "ZEFT 3D builds constructions in space: every element is made from earlier ones, and when a "
                    "free element moves, everything that depends on it follows. Choose a tool, then click in the "
                    "view; F1 opens the page of the tool in use.",
           "back": "Contents"},
    "es": {"title": "Ayuda de ZEFT 3D", "contents": "Contenido",
           "intro": "ZEFT 3D construye figuras en el espacio: cada elemento se hace a partir de otros anteriores, y "
                    "cuando un elemento libre se mueve, todo lo que depende de él lo sigue. Elija una herramienta y "
                    "pulse en la vista; F1 abre la página de la herramienta en uso.",
           "back": "Contenido"},
}


def page(title, body):
    return ('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>%s</title></head>\n'
            '<body>\n%s\n</body></html>\n' % (html.escape(title), body))


def topic_title(topic, lang):
    t = TOPICS[topic]
    return t[0] if lang == "en" else t[2]


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def build(out_dir, lang):
    d = os.path.join(out_dir, lang)
    os.makedirs(d, exist_ok=True)
    words = LANG[lang]
    gi = 0 if lang == "en" else 1
    # Contents page: the topics by group.
    parts = ["<h1>%s</h1>" % html.escape(words["title"]), "<p>%s</p>" % html.escape(words["intro"])]
    for g in sorted(GROUPS):
        parts.append("<h2>%s</h2>\n<ul>" % html.escape(GROUPS[g][gi]))
        for topic in sorted(t for t in TOPICS if t // 1000 == g):
            parts.append('<li><a href="topic%d.html">%s</a></li>' % (topic, html.escape(topic_title(topic, lang))))
        parts.append("</ul>")
    write(os.path.join(d, "index.html"), page(words["title"], "\n".join(parts)))
    for topic, t in TOPICS.items():
        title, text = (t[0], t[1]) if lang == "en" else (t[2], t[3])
        body = ('<h1>%s</h1>\n<p>%s</p>\n<p><a href="index.html">%s</a></p>'
                % (html.escape(title), html.escape(text), html.escape(words["back"])))
        write(os.path.join(d, "topic%d.html" % topic), page(title, body))

    # The Qt Help project.
    toc = ['<section title="%s" ref="index.html">' % html.escape(words["title"])]
    for g in sorted(GROUPS):
        first = min(t for t in TOPICS if t // 1000 == g)
        toc.append('  <section title="%s" ref="topic%d.html">' % (html.escape(GROUPS[g][gi]), first))
        for topic in sorted(t for t in TOPICS if t // 1000 == g):
            toc.append('    <section title="%s" ref="topic%d.html"/>'
                       % (html.escape(topic_title(topic, lang)), topic))
        toc.append("  </section>")
    toc.append("</section>")
    keywords = ['<keyword name="%s" id="%d" ref="topic%d.html"/>'
                % (html.escape(topic_title(topic, lang)), topic, topic) for topic in sorted(TOPICS)]
    files = ["<file>index.html</file>"] + ["<file>topic%d.html</file>" % t for t in sorted(TOPICS)]
    qhp = ('<?xml version="1.0" encoding="UTF-8"?>\n<QtHelpProject version="1.0">\n'
           '<namespace>org.zeft3d.help.%s</namespace>\n<virtualFolder>doc</virtualFolder>\n'
           '<filterSection>\n<toc>\n%s\n</toc>\n<keywords>\n%s\n</keywords>\n<files>\n%s\n</files>\n'
           '</filterSection>\n</QtHelpProject>\n'
           % (lang, "\n".join(toc), "\n".join(keywords), "\n".join(files)))
    write(os.path.join(d, "zeft3d_%s.qhp" % lang), qhp)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for lang in LANG:
        build(sys.argv[1], lang)


if __name__ == "__main__":
    main()
